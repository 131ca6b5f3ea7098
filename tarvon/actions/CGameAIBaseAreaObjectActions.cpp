// Actions of any scripted object on the non-creature objects of an area:
// doors, containers, regions, tiled objects, spawn points and static
// animations. Each finishes in its step: done, or failed when the target is
// missing or of the wrong kind. Where another machine controls the object,
// or where the object's own status message carries the change, the change
// goes out as a message and its Run makes it on the controlling machine.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/area/CGameTiledObject.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstring>
#include <strings.h>

namespace {

// Carries out scripted changes to area objects, taking the actor as this, the target as an
// argument and further parameters from m_curAction. An action first tests the target's type, which
// also rejects null, and then casts it. Many compare the present state with the wanted one and
// finish without a change when they agree. Open and close share one method, as do lock and unlock.
// Triggers to the object are posted ahead of the change they report, and status messages are built
// after any local change so that they carry the new values.
constexpr int16_t kTriggerDoorOpened = 0x0052;
constexpr int16_t kTriggerDoorClosed = 0x0053;
constexpr int16_t kTriggerTrapDisarmed = 0x0056;
constexpr int16_t kTriggerLockChanged = 0x0057;
// How long a revealed secret door stays outlined.
constexpr int16_t kRevealOutlineTicks = 400;
// The linked region name is a fixed field of this many characters.
constexpr int kLinkedRegionNameLength = 32;

// A trigger of the actor's live type with parameter 0, sent to the object.
void PostObjectTrigger(CGameAIBase& actor, int16_t id, const CGameObject& object)
{
    // Actor and object are named by id in the message, not by pointer.
    GamePostMessage(new CMessageSetTrigger(CAITrigger(id, actor.GetAIType(), 0), actor.m_id, object.m_id));
}

// Null counts as the wrong type, so callers can cast after this test without a separate null
// check.
bool IsObjectOfType(const CGameObject* object, uint8_t type)
{
    return object != nullptr && object->GetObjectType() == type;
}

// The door taken for writing; null when it is gone.
CGameDoor* DoorForWriting(const CGameObject* object)
{
    CVasGame* game = GameGetGame();
    CGameObject* held = nullptr;
    // The order matters: held is looked at after the registry has reported success. Its type is
    // tested again because it comes from the registry by id and not from the pointer passed in.
    if (object == nullptr || game == nullptr
        || game->m_objectRegistry.GetExclusive(uint32_t(object->m_id), &held) != CGameObjectRegistry::kSuccess
        || !IsObjectOfType(held, CGameDoor::kTypeDoor))
        return nullptr;
    return static_cast<CGameDoor*>(held);
}

} // namespace

// Opens or closes a door, here or on the machine that controls it. A target that is not a door
// fails, as does one the registry does not release for writing.
int16_t CGameAIBase::SetDoorOpenState(CGameObject* target, bool bOpen)
{
    if (!IsObjectOfType(target, CGameDoor::kTypeDoor))
        return STEP_FAILED;
    auto* door = static_cast<CGameDoor*>(target);
    // A door already in the wanted state counts as done, and no trigger is posted.
    if (door->IsOpen() == bOpen)
        return STEP_FINISHED;
    // In a session, a door under another player's control is left untouched here: the request goes
    // out as a message and the step ends without waiting for the outcome. The trigger below is
    // skipped on this path too.
    if (GameInSession() && uint32_t(door->m_controllerPlayer) != GameLocalPlayerId()) {
        GamePostMessage(new CMessageDoorOpen(bOpen ? 1 : 0, m_id, door->m_id));
        return STEP_FINISHED;
    }
    // From here on the door is the object the registry handed out for writing, not the pointer the
    // caller passed.
    door = DoorForWriting(target);
    if (door == nullptr)
        return STEP_FAILED;
    PostObjectTrigger(*this, bOpen ? kTriggerDoorOpened : kTriggerDoorClosed, *door);
    // Scripts of doors, regions and areas carry no keys: they open locks
    // outright.
    door->SetDoorOpen(GetAIType(), GetObjectType() != kTypeCreature ? 1 : 0);
    return STEP_FINISHED;
}

int16_t CGameAIBase::OpenDoor(CGameObject* target)
{
    return SetDoorOpenState(target, true);
}

int16_t CGameAIBase::CloseDoor(CGameObject* target)
{
    return SetDoorOpenState(target, false);
}

// Serves both doors and containers, which differ in who writes the flags. A door's flags are
// changed here and then sent; a container's are computed and sent, and its own copy is left alone.
int16_t CGameAIBase::SetLockState(CGameObject* target, bool bLock)
{
    if (!IsObjectOfType(target, CGameDoor::kTypeDoor) && !IsObjectOfType(target, CGameContainer::kTypeContainer))
        return STEP_FAILED;
    // Sent before the lock is compared, so it goes out even when nothing has to change.
    GamePostMessage(new CMessageSetForceActionPick(1, m_id, target->m_id));
    if (target->GetObjectType() == CGameDoor::kTypeDoor) {
        auto* door = static_cast<CGameDoor*>(target);
        // An unchanged lock posts no trigger, so a script on the object sees kTriggerLockChanged
        // for real changes alone.
        if (door->IsLocked() == bLock)
            return STEP_FINISHED;
        PostObjectTrigger(*this, kTriggerLockChanged, *door);
        // Changes the lock bit and keeps the rest, because the message below carries the whole
        // flag word.
        door->m_flags = bLock ? (door->m_flags | CGameDoor::kLocked) : (door->m_flags & ~CGameDoor::kLocked);
        GamePostMessage(new CMessageUnlock(door->m_flags, m_id, door->m_id));
        return STEP_FINISHED;
    }
    auto* container = static_cast<CGameContainer*>(target);
    if (container->IsLocked() == bLock)
        return STEP_FINISHED;
    PostObjectTrigger(*this, kTriggerLockChanged, *container);
    // Worked out in a local variable: the container receives the new word through the message.
    const uint32_t flags = bLock ? (container->m_flags | CGameContainer::kLocked)
                                 : (container->m_flags & ~CGameContainer::kLocked);
    GamePostMessage(new CMessageUnlock(flags, m_id, container->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::Lock(CGameObject* target)
{
    return SetLockState(target, true);
}

int16_t CGameAIBase::Unlock(CGameObject* target)
{
    return SetLockState(target, false);
}

// Disarming an object without a trap still ends as finished, with no trigger and no status
// message. Failure is kept for targets that are none of the three kinds.
int16_t CGameAIBase::DisarmTrap(CGameObject* target)
{
    if (!IsObjectOfType(target, CGameDoor::kTypeDoor) && !IsObjectOfType(target, CGameContainer::kTypeContainer)
        && !IsObjectOfType(target, CGameTrigger::kTypeRegion))
        return STEP_FAILED;
    GamePostMessage(new CMessageSetForceActionPick(1, m_id, target->m_id));
    switch (target->GetObjectType()) {
    case CGameDoor::kTypeDoor: {
        auto* door = static_cast<CGameDoor*>(target);
        if (door->m_trapped == 0)
            break;
        PostObjectTrigger(*this, kTriggerTrapDisarmed, *door);
        // Cleared before the status message is built, since that message takes the door itself as
        // its source.
        door->m_trapped = 0;
        door->SetDrawPoly(0);
        GamePostMessage(new CMessageDoorStatus(*door));
        break;
    }
    case CGameTrigger::kTypeRegion: {
        auto* region = static_cast<CGameTrigger*>(target);
        // An inactive region, or one its closed door blocks, cannot be
        // reached to disarm.
        if (region->m_trapped == 0 || (region->m_flags & (CGameTrigger::kDeactivated | CGameTrigger::kInactive)) != 0)
            break;
        PostObjectTrigger(*this, kTriggerTrapDisarmed, *region);
        // The region's detected mark is not touched here and is sent as it stands, whereas the
        // container case below resets its own.
        region->m_trapped = 0;
        region->SetDrawPoly(0);
        GamePostMessage(new CMessageTriggerStatus(region->m_flags, region->m_trapDetected, region->m_trapped, m_id,
                                                  region->m_id));
        break;
    }
    // Can be nothing but a container, as the test at the top let three types through and the other
    // two have their own cases. A type added to that test needs a case here, or it would be cast
    // wrongly.
    default: {
        auto* container = static_cast<CGameContainer*>(target);
        if (container->m_trapped == 0)
            break;
        PostObjectTrigger(*this, kTriggerTrapDisarmed, *container);
        container->SetDrawPoly(0);
        container->SetTrapped(0);
        container->SetTrapDetected(0);
        GamePostMessage(new CMessageContainerStatus(container->m_flags, container->m_trapDetected,
                                                    container->m_trapped, m_id, container->m_id));
        break;
    }
    }
    return STEP_FINISHED;
}

// A door that is not secret finishes without any effect.
int16_t CGameAIBase::RevealSecretDoor(CGameObject* target)
{
    // The type is tested first, so the registry is not asked for objects of other kinds.
    CGameDoor* door = IsObjectOfType(target, CGameDoor::kTypeDoor) ? DoorForWriting(target) : nullptr;
    if (door == nullptr)
        return STEP_FAILED;
    if ((door->m_flags & CGameDoor::kSecret) == 0)
        return STEP_FINISHED;
    // Comes before the found test on purpose of order: a second reveal renews the 400-tick
    // outline, but sets no flag and sends no status.
    door->SetDrawPoly(kRevealOutlineTicks);
    if ((door->m_flags & CGameDoor::kSecretFound) != 0)
        return STEP_FINISHED;
    door->m_flags |= CGameDoor::kSecretFound;
    GamePostMessage(new CMessageDoorStatus(*door));
    return STEP_FINISHED;
}

// A non-zero m_int1 activates the region and zero deactivates it. There is no comparison with the
// old state, so the status goes out on each successful call.
int16_t CGameAIBase::SetRegionActive(CGameObject* target)
{
    if (!IsObjectOfType(target, CGameTrigger::kTypeRegion))
        return STEP_FAILED;
    auto* region = static_cast<CGameTrigger*>(target);
    if (m_curAction.m_int1 != 0) {
        region->m_flags &= ~CGameTrigger::kDeactivated;
    } else {
        region->m_flags |= CGameTrigger::kDeactivated;
        // A deactivated region loses its outline at once; activating one does not bring an outline
        // back.
        region->SetDrawPoly(0);
    }
    GamePostMessage(
        new CMessageTriggerStatus(region->m_flags, region->m_trapDetected, region->m_trapped, m_id, region->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::SetDoorLinkedRegion(CGameObject* target)
{
    if (!IsObjectOfType(target, CGameDoor::kTypeDoor))
        return STEP_FAILED;
    auto* door = static_cast<CGameDoor*>(target);
    // Longer names are cut to the 32 characters of the fixed field.
    door->m_triggerName = m_curAction.m_name1.Left(kLinkedRegionNameLength);
    // Follows the new name and passes the door's present state: 1 while closed, 0 while open.
    door->SetTriggerClosedFlag(door->IsOpen() ? 0 : 1);
    return STEP_FINISHED;
}

// Zero in m_int1 hides the container and any other value shows it.
int16_t CGameAIBase::SetContainerEnabled(CGameObject* target)
{
    if (!IsObjectOfType(target, CGameContainer::kTypeContainer))
        return STEP_FAILED;
    auto* container = static_cast<CGameContainer*>(target);
    const bool bDisable = m_curAction.m_int1 == 0;
    // Both sides are bools: hidden and asked to hide, or shown and asked to show, needs no
    // message.
    if (((container->m_flags & CGameContainer::kHidden) != 0) == bDisable)
        return STEP_FINISHED;
    const uint32_t flags = bDisable ? (container->m_flags | CGameContainer::kHidden)
                                    : (container->m_flags & ~CGameContainer::kHidden);
    // The unlock message fits because it carries the complete flag word, here with kHidden changed
    // and the lock bit as it was. The container itself is not written here.
    GamePostMessage(new CMessageUnlock(flags, m_id, container->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::SetTiledObjectState(CGameObject* target)
{
    if (!IsObjectOfType(target, CGameTiledObject::kTypeTiled))
        return STEP_FAILED;
    auto* tiled = static_cast<CGameTiledObject*>(target);
    // ToggleState flips whatever state there is, so it may run just when the present state is not
    // the one asked for. With m_int1 = 1 that is while the object is in its second state, and with
    // 0 while it is in its first.
    const bool bSecond = (tiled->m_flags & CGameTiledObject::kSecondState) != 0;
    // Non-zero asks for the first state, zero for the second.
    if ((m_curAction.m_int1 != 0) == bSecond)
        tiled->ToggleState();
    return STEP_FINISHED;
}

// An enabled point is left alone; otherwise the message carries 1 to enable it, and its
// counterpart below sends 0.
int16_t CGameAIBase::ActivateSpawnPoint(CGameObject* target)
{
    if (!IsObjectOfType(target, OBJECT_SPAWN_POINT))
        return STEP_FAILED;
    if (static_cast<CGameSpawning*>(target)->m_record.m_enabled == 0)
        GamePostMessage(new CMessageSpawnPtActivate(1, m_id, target->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::DeactivateSpawnPoint(CGameObject* target)
{
    if (!IsObjectOfType(target, OBJECT_SPAWN_POINT))
        return STEP_FAILED;
    if (static_cast<CGameSpawning*>(target)->m_record.m_enabled != 0)
        GamePostMessage(new CMessageSpawnPtActivate(0, m_id, target->m_id));
    return STEP_FINISHED;
}

// A disabled point spawns nothing, yet the step still finishes rather than fails. The position
// sent along is the actor's, not the spawn point's.
int16_t CGameAIBase::SpawnFromSpawnPoint(CGameObject* target)
{
    if (!IsObjectOfType(target, OBJECT_SPAWN_POINT))
        return STEP_FAILED;
    if (static_cast<CGameSpawning*>(target)->m_record.m_enabled != 0)
        GamePostMessage(new CMessageSpawnPtSpawn(m_position, m_id, target->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::SetStaticRunning(CGameObject* target, bool bRun)
{
    if (!IsObjectOfType(target, OBJECT_STATIC))
        return STEP_FAILED;
    const bool bStopped = (static_cast<CGameStatic*>(target)->m_record.m_flags & CGameStatic::kStopped) != 0;
    // The flag says stopped while the argument says run, so equal values mean a change is needed:
    // stopped and asked to run, or running and asked to stop.
    if (bStopped == bRun)
        GamePostMessage(new CMessageStaticStart(bRun, m_id, target->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::SetStaticSequence(CGameObject* target)
{
    if (!IsObjectOfType(target, OBJECT_STATIC))
        return STEP_FAILED;
    // Keeps the low 16 bits to match the record's field: 65537 selects sequence 1, and -1 selects
    // 65535.
    const uint16_t sequence = uint16_t(m_curAction.m_int1 & 0xFFFF);
    if (static_cast<CGameStatic*>(target)->m_record.m_sequence != sequence)
        GamePostMessage(new CMessageStaticSequence(sequence, m_id, target->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::SetStaticPalette(CGameObject* target)
{
    if (!IsObjectOfType(target, OBJECT_STATIC))
        return STEP_FAILED;
    const CResRef wanted(m_curAction.m_name1);
    const CResRef current(static_cast<CGameStatic*>(target)->m_record.m_kept40);
    // Names that differ in letter case alone count as equal and send nothing. Eight characters
    // cover a whole CResRef.
    if (strncasecmp(wanted.GetResRefStr().GetString(), current.GetResRefStr().GetString(), 8) != 0)
        GamePostMessage(new CMessageStaticPalette(wanted, m_id, target->m_id));
    return STEP_FINISHED;
}
