// What a scripted object makes of the triggers it receives: the records of
// the objects that caused them, the upkeep before each script pass, the
// creature behind a trigger, and the records' copies on the other machines
// of a session.

#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/actions/CContingencyList.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/script/CAITrigger.h"

namespace {

constexpr int16_t kTriggerAttacked = 0x0002;
constexpr int16_t kTriggerHelp = 0x0003;
constexpr int16_t kTriggerCause0006 = 0x0006;
constexpr int16_t kTriggerTalked = 0x0007;
constexpr int16_t kTriggerHit = 0x0020;
constexpr int16_t kTriggerHeard = 0x002F;
constexpr int16_t kTriggerTrapFailed = 0x004C;
constexpr int16_t kTriggerOpened = 0x0052;
constexpr int16_t kTriggerCause0097 = 0x0097;
constexpr uint32_t kAutoPauseAttacked = 2;
constexpr uint32_t kAutoPauseHit = 4;
// Regions, doors and containers whose flags carry these bits keep their
// outline when the trigger comes.
constexpr uint32_t kRegionKeepsOutline = 0x2;
constexpr uint32_t kDoorKeepsOutline = 0x4;
constexpr uint32_t kContainerKeepsOutline = 0x8;
// The reaction falls back to its base at the start of every game hour.
constexpr uint8_t kHourlyReaction = 11;

// The records the other machines keep copies of, by index, with the kind
// their message names (-1: the attacker's own message).
struct SyncedRecord {
    int index;
    int32_t kind;
};
constexpr SyncedRecord kSyncedRecords[] = {
    {0, -1}, {1, 6}, {5, 32}, {6, 3}, {7, 0}, {8, 0x401C}, {9, 7}, {10, 47}, {11, 151}, {12, 75},
};

bool IsPartyMember(CVasGame* game, int32_t id)
{
    return game != nullptr && id != -1 && game->GetPortraitSlot(id) != -1;
}

CGameSprite* FindCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 ||
        game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

void CopyWhenDiffering(CAIObjectType& record, const CAIObjectType& cause)
{
    if (!record.SameIdentity(cause))
        record = cause;
}

} // namespace

int32_t CGameAIBase::LastObjectIndexOfKind(int32_t kind)
{
    // Trigger 2 (attacked) names the first record; the upkeep itself sends
    // that record as the last attacker, and every id it sends for record 7
    // (0 among them) lands there as any unnamed id does.
    if (kind == kTriggerAttacked)
        return 0;
    for (const SyncedRecord& record : kSyncedRecords)
        if (record.kind == kind && record.kind > 0)
            return record.index;
    return 7;
}

void CGameAIBase::AddTrigger(const CAITrigger& trigger)
{
    auto* copy = new CAITrigger(trigger);
    m_pendingTriggers.AddTail(copy);
    m_bTriggersArrived = 1;
    if ((copy->m_flags & CAITrigger::kFlagProcessed) != 0)
        return;
    copy->m_flags |= CAITrigger::kFlagProcessed;
    RecordTrigger(*copy, true);
}

void CGameAIBase::RecordTrigger(const CAITrigger& trigger, bool arriving)
{
    CVasGame* game = GameGetGame();
    const CAIObjectType& cause = trigger.m_cause;
    switch (trigger.m_triggerId) {
    case kTriggerAttacked: {
        if (arriving)
            AutoPause(kAutoPauseAttacked);
        // An attack by the dead changes no record.
        const CGameSprite* attacker = arriving ? FindCreature(cause.m_instance) : nullptr;
        if (attacker != nullptr && (attacker->m_derivedState & CGameSprite::kStateDead) != 0)
            break;
        m_nLastAttackParameter = trigger.m_int1;
        if (!arriving)
            AutoPause(kAutoPauseAttacked);
        // Party members sparring keep who last really attacked them.
        if (!(IsPartyMember(game, m_id) && IsPartyMember(game, cause.m_instance)))
            CopyWhenDiffering(m_lastAttacker, cause);
        break;
    }
    case kTriggerHelp:
        CopyWhenDiffering(m_lastHelpCaller, cause);
        break;
    case kTriggerCause0006:
        CopyWhenDiffering(m_lastCause0006, cause);
        break;
    case kTriggerTalked:
        CopyWhenDiffering(m_lastTalker, cause);
        break;
    case kTriggerHeard:
        CopyWhenDiffering(m_lastHeard, cause);
        break;
    case kTriggerCause0097:
        CopyWhenDiffering(m_lastCause0097, cause);
        break;
    case kTriggerHit:
        m_nLastAttackParameter = trigger.m_int1;
        AutoPause(kAutoPauseHit);
        CopyWhenDiffering(m_lastHitter, cause);
        break;
    case kTriggerTrapFailed:
        if (arriving && GetObjectType() == CGameTrigger::kTypeRegion) {
            auto* region = static_cast<CGameTrigger*>(this);
            if ((region->m_flags & kRegionKeepsOutline) == 0)
                region->SetDrawPoly(0);
        }
        break;
    case kTriggerOpened:
        if (arriving && GetObjectType() == kTypeDoor) {
            auto* door = static_cast<CGameDoor*>(this);
            if ((door->m_flags & kDoorKeepsOutline) == 0)
                door->SetDrawPoly(0);
        } else if (arriving && GetObjectType() == kTypeContainer) {
            auto* container = static_cast<CGameContainer*>(this);
            if ((container->m_flags & kContainerKeepsOutline) == 0)
                container->SetDrawPoly(0);
        }
        break;
    default:
        break;
    }
    if (game != nullptr && game->m_triggerIds.Find(trigger.m_triggerId) != nullptr)
        CopyWhenDiffering(m_lastTriggerObject, cause);
    if (arriving && GetObjectType() == kTypeCreature) {
        auto* creature = static_cast<CGameSprite*>(this);
        creature->GetActiveStats().m_contingencies.ProcessTrigger(creature, trigger);
    }
}

void CGameAIBase::ProcessPendingTriggers()
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && (game->m_worldTime.GetCurrentTime() / 4) % 900 == 0)
        GamePostMessage(new CMessageUpdateReaction(kHourlyReaction, m_id, m_id));
    if (GetObjectType() == kTypeCreature) {
        auto* creature = static_cast<CGameSprite*>(this);
        CContingencyList& contingencies = creature->GetActiveStats().m_contingencies;
        contingencies.Process(creature);
        // Every pending trigger, also those AddTrigger has shown the list:
        // the firing time keeps one event from firing a record twice.
        for (POSITION pos = m_pendingTriggers.GetHeadPosition(); pos != nullptr;)
            contingencies.ProcessTrigger(creature, *m_pendingTriggers.GetNext(pos));
    }
    // Triggers that came in without AddTrigger (copied into the list by
    // the creature code) are recorded now.
    for (POSITION pos = m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
        CAITrigger* trigger = m_pendingTriggers.GetNext(pos);
        if ((trigger->m_flags & CAITrigger::kFlagProcessed) != 0)
            continue;
        trigger->m_flags |= CAITrigger::kFlagProcessed;
        RecordTrigger(*trigger, false);
    }
}

void CGameAIBase::ClearTriggers()
{
    ProcessPendingTriggers();
    DeletePendingTriggers();
}

int32_t CGameAIBase::GetTriggerSprite(CAITrigger& trigger, CGameSprite*& creature)
{
    trigger.m_cause.Decode(this);
    CGameObject* found = trigger.m_cause.FindObjectOfType(this, kTypeCreature, 0);
    creature = static_cast<CGameSprite*>(found);
    // A creature still carrying the live type every object starts with has
    // not been set up yet.
    if (creature != nullptr && creature->GetAIType().SameIdentity(CAIObjectType::PlainObject))
        creature = nullptr;
    return 0;
}

void CGameAIBase::SyncLastObjects()
{
    if (!GameInSession())
        return;
    if (GameIsHost()) {
        // The host thins its traffic while the clock runs; stopped, every
        // change goes at once.
        const int32_t taken = m_nSyncCounter++;
        CVasGame* game = GameGetGame();
        if (taken % 5 != 0 && game != nullptr && game->m_worldTime.m_active != 0)
            return;
    }
    for (const SyncedRecord& synced : kSyncedRecords) {
        const CAIObjectType& record = LastObject(synced.index);
        CAIObjectType& sent = m_lastObjectsSent[synced.index];
        if (record.SameIdentity(sent))
            continue;
        if (synced.kind == -1)
            GamePostMessage(new CMessageSetLastAttacker(record, m_id, m_id));
        else
            GamePostMessage(new CMessageSetLastObject(record, synced.kind, m_id, m_id));
        sent = record;
    }
}
