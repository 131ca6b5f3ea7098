// Creature actions on doors and containers: opening or closing the door the
// player clicked, and looking into a container, once the creature stands at
// it.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectReach.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/PartyItems.h"
#include "tarvon/screens/CScreenWorld.h"

#include <memory>

namespace {

// A creature reaches a door within 64 pixels, y counted a third larger.
constexpr int64_t kReach = kObjectReachSquared;
// ToggleDoor looks for this action id in the other selected creatures to tell a walk from anything
// else they are doing.
constexpr int16_t kActionMoveToPoint = 23;
constexpr int32_t kInputCutScene = 0x1016E;
constexpr int32_t kContainerLockedText = 0xF00512;
constexpr uint32_t kLockedTextColor = 0xBED7D7;

// Gives a squared distance, so it must be compared with a squared reach and needs no root.
// Multiplying by 16 before dividing by 9 keeps the integer result close: 48 pixels of y give 2304
// * 16 / 9 = 4096, the same as 64 pixels of x.
int64_t ReachDistance(const CPoint& from, const CPoint& to)
{
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    return dx * dx + dy * dy * 16 / 9;
}

} // namespace

// Handles the door on the first step only; once the step count is 1 or more it just returns
// STEP_INTERRUPTIBLE. A creature out of reach finishes without changing the door, as nothing here
// walks it closer.
int16_t CGameSprite::ToggleDoor()
{
    if (m_nActionStepCount >= 1)
        return STEP_INTERRUPTIBLE;
    CVasGame* game = GameGetGame();
    // Only a selected, controllable creature with a portrait slot may go on; for others the action
    // ends quietly, not as a failure.
    if (game == nullptr || game->GetPortraitSlot(m_id) == -1 || !IsControllable(0) || !m_bSelected)
        return STEP_FINISHED;
    const int32_t doorId = m_curAction.m_int1;
    CGameObject* object = nullptr;
    // The type test must come before the cast to CGameDoor below, since the id may name another
    // kind of object.
    if (game->m_objectRegistry.GetShared(uint32_t(doorId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameDoor::kTypeDoor)
        return STEP_FAILED;
    // The door's scripts answer at their next tick.
    GamePostMessage(new CMessageSetForceActionPick(1, m_id, doorId));
    auto* door = static_cast<CGameDoor*>(object);
    // Measured to the door's use point nearest the creature. The pick message above has been
    // posted by now, so it goes out even when the door is too far away.
    if (ReachDistance(m_position, door->GetNearestUsePoint(m_position)) > kReach)
        return STEP_FINISHED;
    if (game->m_objectRegistry.GetExclusive(uint32_t(doorId), &object) != CGameObjectRegistry::kSuccess)
        return STEP_FAILED;
    // In a session, a door controlled by another player is not changed here. A message carries the
    // wanted state instead, 0 for a door now open and 1 for a closed one.
    if (GameInSession() && uint32_t(door->m_controllerPlayer) != GameLocalPlayerId()) {
        GamePostMessage(new CMessageDoorOpen(door->IsOpen() ? 0 : 1, m_id, doorId));
    } else {
        // The opener is a copy of this creature's type with its own id as the instance, so the
        // creature's type itself is not altered.
        CAIObjectType opener = GetAIType();
        opener.m_instance = m_id;
        door->SetDoorOpen(opener, 0);
    }
    // The rest of the selection stops: a walk ends at its next step, any
    // other action is dropped.
    std::unique_ptr<int32_t[]> ids(game->m_group.GetGroupList());
    if (!ids)
        return STEP_FAILED;
    for (int i = 0; i < game->m_group.GetCount(); ++i) {
        // Skips this creature, ids that can't be had exclusively, and objects that are not
        // creatures, which makes the cast below valid.
        if (ids[i] == m_id
            || game->m_objectRegistry.GetExclusive(uint32_t(ids[i]), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != kTypeCreature)
            continue;
        auto* other = static_cast<CGameSprite*>(object);
        other->ClearActions(0);
        if (other->m_curAction.m_actionId == kActionMoveToPoint)
            other->m_curAction.m_int2 = 5;
        else
            other->SetCurrentAction(CAIAction(0, CPoint(-1, -1), 0, -1));
    }
    return STEP_FINISHED;
}

// Follows the same first-step pattern as ToggleDoor, but also ends quietly during a cut scene. The
// object need not be a container: other kinds skip the lock and trap and still open the container
// screen.
int16_t CGameSprite::OpenContainer()
{
    if (m_nActionStepCount >= 1)
        return STEP_INTERRUPTIBLE;
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->GetPortraitSlot(m_id) == -1 || !IsControllable(0) || !m_bSelected
        || game->m_nGameInputState == kInputCutScene)
        return STEP_FINISHED;
    const int32_t containerId = m_curAction.m_int1;
    CGameObject* object = nullptr;
    if (game->m_objectRegistry.GetShared(uint32_t(containerId), &object) != CGameObjectRegistry::kSuccess)
        return STEP_FAILED;
    GamePostMessage(new CMessageSetForceActionPick(1, m_id, containerId));
    if (ReachDistance(m_position, object->m_position) > kReach)
        return STEP_FINISHED;
    // Comes after the reach test but before the lock, so even a locked container ends the
    // creature's invisibility.
    BreakInvisibility();
    if (object->GetObjectType() == CGameContainer::kTypeContainer) {
        auto* container = static_cast<CGameContainer*>(object);
        // Only a locked container asks for its key; an empty key name
        // cannot be carried.
        if (container->IsLocked() && (!container->m_key.IsValid() || !PartyHasItem(this, container->m_key))) {
            DisplayTextRef(-1, kContainerLockedText, 0, kLockedTextColor);
            return STEP_FINISHED;
        }
        // Reached only once the lock is no obstacle, so a container that stays locked does not
        // fire its trap.
        CAIObjectType opener = GetAIType();
        opener.m_instance = m_id;
        container->FireTrap(opener);
    }
    // The container and its user are recorded before the world screen is told to start, and they
    // are recorded even when there is no screen.
    game->m_nContainerId = containerId;
    game->m_nContainerUserId = m_id;
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->StartContainer();
    ClearActions(0);
    return STEP_FINISHED;
}
