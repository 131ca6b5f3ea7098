/*
 * Frees what a creature owns, moves it in and out of the player's selection and tells where it is
 * heading. Selection is kept twice, in the creature's own flag and in the game's group list;
 * Select and Unselect change both, along with the marker of the creature it targets.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CGameDialog.h"

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/projectiles/CBlood.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/projectiles/CProjectile.h"

CGameSprite::~CGameSprite()
{
    FreePathRequests();
    ClearGroundItems();
    ReleaseSpellInHand();
    // A creature still listed in the group is taken out, or the list would keep an entry for a
    // freed object.
    if (m_groupPosition != nullptr)
        if (CVasGame* game = GameGetGame())
            game->m_group.Remove(this);
    delete[] m_pPath;
    delete m_pDreamScript;
    m_pPath = nullptr;
    delete m_pAnimation;
    delete m_pHeldItem;
    delete m_pCastingSpell;
    delete m_attackProjectile;
    FreePendingSpellProjectiles();
    delete m_pSounds;
    delete m_pOverlays;
    delete m_pLocalVariables;
    // Has to come before the dialog states are deleted: the world screen may still point at one of
    // them.
    ReleaseWorldDialog();
    for (CGameDialog* state : m_pDialogStates)
        delete state;
    delete[] m_pVoiceStrings;
    while (!m_lstBlood.IsEmpty())
        delete m_lstBlood.RemoveHead();
    // Called without the equipment flag, so the items are left for the loop below to delete.
    ClearBaseData(0);
    for (CItem*& item : m_items) {
        delete item;
        item = nullptr;
    }
}

void CGameSprite::ReleaseWorldDialog()
{
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world == nullptr || world->m_pDialog == nullptr)
        return;
    for (CGameDialog* state : m_pDialogStates)
        if (state != nullptr && world->m_pDialog == state)
            world->m_pDialog = world->m_pOwnDialog;
}

namespace {

// The creature a creature targets, resolved for changing; null when it
// does not resolve or is not a creature.
CGameSprite* TargetCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The order of the tests matters: the object is read only after the lookup succeeded, and the
    // cast below relies on the type test.
    if (id == -1 || game == nullptr ||
        game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CGameSprite::Select()
{
    m_bSelected = 1;
    m_bJustSelected = 1;
    if (CVasGame* game = GameGetGame()) {
        // An earlier entry goes first, so the creature is listed once.
        game->m_group.Remove(m_id);
        game->m_group.Add(m_id);
    }
    if (m_targetId != -1 && IsControllable(0))
        if (CGameSprite* target = TargetCreature(m_targetId))
            target->m_targetMarker.ChangeHold(0);
}

void CGameSprite::Unselect()
{
    m_bSelected = 0;
    if (CVasGame* game = GameGetGame())
        game->m_group.Remove(m_id);
    if (CGameSprite* target = TargetCreature(m_targetId))
        target->m_targetMarker.ChangeHold(1);
}

void CGameSprite::GetDestination(CPoint& out) const
{
    // The index is one past the node being walked to, so 1 reads node 0 and m_nPathNodes reads the
    // last node. Index 0, no path or a held creature gives the current position.
    if (m_pPath && m_nPathIndex > 0 && m_nPathIndex <= m_nPathNodes && !(m_derivedState & kStateHeld))
        out = SearchCellCentre(CPoint(SearchNodeX(m_pPath[m_nPathIndex - 1]), SearchNodeY(m_pPath[m_nPathIndex - 1])));
    else
        out = m_position;
}
