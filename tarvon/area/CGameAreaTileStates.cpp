/*
 * Brings the area's tile states up to date with the view, also after the tile map changes, and
 * keeps the table that leads from a scripting name to an object. The table holds object ids rather
 * than pointers, so a lookup goes through the game's registry and gives null once the id no longer
 * resolves there.
 */
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CTiledObject.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"

void CGameArea::UpdateTileStates()
{
    for (POSITION at = m_tileStateList.GetHeadPosition(); at;)
        m_tileStateList.GetNext(at)->Update(&m_view);
}

void CGameArea::RebindTileStates(CResWED* pTileMap)
{
    for (POSITION at = m_tileStateList.GetHeadPosition(); at;) {
        CTiledObject* state = m_tileStateList.GetNext(at);
        // Rebind precedes Update, so the update runs with the new tile map already bound.
        state->Rebind(pTileMap);
        state->Update(&m_view);
    }
}

void CGameArea::AddScriptingName(const char* szName, int32_t id)
{
    if (!szName || !szName[0])
        return;
    CVariable variable{};
    variable.SetName(szName);
    variable.m_intValue = id;
    m_scriptingNames.Add(variable);
}

CGameObject* CGameArea::FindScriptingName(const char* szName) const
{
    if (!szName || !szName[0])
        return nullptr;
    const CVariable* variable = m_scriptingNames.Find(CString(szName));
    CVasGame* game = GetGame();
    CGameObject* object = nullptr;
    if (!variable || !game
        || game->m_objectRegistry.GetShared(uint32_t(variable->m_intValue), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}
