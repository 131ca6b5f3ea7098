// The host brings a party that stands in several areas together: a party
// transition asked for by a player, due some seconds later so that every
// machine can follow.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/base/PellixClock.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/script/CAIAction.h"

namespace {

constexpr int16_t kActionMoveToArea = 110;
// The feedback a member shows when it is sent after the party.
constexpr int32_t kFeedbackGathered = 38;

CGameSprite* Creature(CVasGame* game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id < 0 || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

bool HoldsPartyMember(CVasGame* game, const CGameArea* area)
{
    for (int32_t id : game->m_characters)
        if (CGameSprite* member = Creature(game, id); member && member->m_area == area)
            return true;
    return false;
}

} // namespace

void CScreenWorld::CarryOutPendingTransition()
{
    if (!m_bDeferredTransition || !GameInSession() || !GameIsHost())
        return;
    if (int32_t(PellixGetTicks() - m_nDeferredTransitionTime) < 0)
        return;
    m_bDeferredTransition = 0;
    GatherPartyToArea(m_pendingTransitionPoint, m_pendingTransitionArea.GetResRefStr());
}

void CScreenWorld::GatherPartyToArea(const CPoint& requestedPoint, const CString& requestedArea)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    CPoint point = requestedPoint;
    CString areaName = requestedArea;
    CGameArea* destination = game->GetLoadedArea(areaName);
    // The party follows its leader when the leader stands elsewhere.
    if (CGameSprite* leader = Creature(game, game->GetPartyLeaderId()); leader && leader->m_area
                                                                       && leader->m_area != destination) {
        destination = leader->m_area;
        areaName = destination->m_resourceName.GetResRefStr();
        point = leader->m_position;
    }

    CNetwork* network = GameGetNetwork();
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        CGameSprite* member = Creature(game, game->m_characters[slot]);
        if (!member || !member->IsAlive() || member->m_area == nullptr || member->m_area == destination)
            continue;
        // The host moves it: a member another player controls becomes the
        // host's for the journey.
        if (GameInSession() && network
            && uint32_t(member->m_controllerPlayer) != network->GetLocalPlayerID())
            game->m_multiplayerSettings.SetCharacterController(slot, network->m_nLocalSlot, 1, 0);
        member->DisplayFeedback(kFeedbackGathered);
        member->m_syncState.Reset(1);
        member->ClearActions(0);
        // Its own scripts wait until the journey is under way.
        member->m_creatureFlags |= CGameSprite::kFlagNoScripts;
        member->SetCurrentAction(CAIAction(kActionMoveToArea, point, member->m_nDirection, areaName, CString()));
        member->ExecuteAction();

        CGameArea* visible = game->GetVisibleArea();
        if (visible && member->m_area && !HoldsPartyMember(game, visible)) {
            game->UnselectAll();
            visible->m_hoverObjectId = -1;
            visible->m_hoverTime = 0;
            visible->OnDeactivation();
            game->SetVisibleAreaIndex(member->m_area->m_areaSlot);
            member->m_area->OnActivation();
        }
    }
}
