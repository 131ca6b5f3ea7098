#include "tarvon/screens/CScreenMap.h"

#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr int kMapPictureType = 1004;

} // namespace

// The map picture and its fog come with the map screen itself; until then
// the map shows the party members standing in the shown area as their
// markers at their map points.
void CScreenMap::DrawAreaMap(const CRect& rect)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    for (int32_t slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        CGameSprite* member = game->GetPartyMember(slot);
        if (member && member->m_area && member->m_area->m_resourceName == m_areaName)
            member->RenderAreaMapMarker(rect, member->m_position);
    }
}

void CScreenMap::OnGameInit()
{
    CVasGame* game = GameGetGame();
    m_bDisplayExploredMap = game && game->GetOptions()->m_bRenderExploredMap ? 1 : 0;
    m_nPendingClairvoyanceId = -1;
}

void CScreenMap::SetArea(CGameArea* area)
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && !m_areaName.GetResRefStr().IsEmpty()) {
        CGameArea* previous = game->GetLoadedArea(m_areaName.GetResRefStr());
        if (previous != nullptr && previous != area)
            previous->m_noteList.HideMarkers();
    }
    m_areaName = area ? area->m_resourceName : CResRef();
    m_bMapAvailable = area && dimmResExists(m_areaName.GetResRefStr().GetString(), kMapPictureType) ? 1 : 0;
    if (area == nullptr)
        return;
    area->m_noteList.m_areaName = area->m_resourceName;
    if (!area->m_noteList.m_bShown)
        area->m_noteList.BuildMapMarkers();
}

void CScreenMap::OnActivate()
{
    CTarvonEngine::OnActivate();
    if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr)
        world->ZoomToAreaMap(1);
}

void CScreenMap::OnDeactivate()
{
    CTarvonEngine::OnDeactivate();
    if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr)
        world->RestoreZoom();
}
