// Opening a locked door or container by skill (picking the lock) or by
// force (bashing it): the creature walks to the lock, rolls its score
// against the lock's difficulty, and the lock's scripts hear the outcome.

#include "tarvon/actions/ThiefSkills.h"

#include "pellix/base/EngineUtils.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/rules/CRuleTables.h"

#include <cstdlib>

namespace {

// Tested for equality before any score, so exactly 100 holds against every roll, while a
// difficulty of 101 still yields to a pick score of 102.
constexpr uint32_t kUnopenable = 100;
// Both reaches are compared with squared cell distances: 16 means four cells in a straight line,
// and 9 means three.
constexpr int32_t kPickReachCells = 16;
constexpr int32_t kBashReachCells = 9;
constexpr int16_t kTriggerOpenedByHand = 0x0057;
constexpr int16_t kTriggerLockHeld = 0x0060;
constexpr uint8_t kEARewardedMax = 15;
constexpr uint32_t kDoorForced = 0x10;
constexpr int kFeedbackPicked = 8;
constexpr int kFeedbackPickFailed = 9;
constexpr int kFeedbackDoorForced = 24;
constexpr int kFeedbackDoorHeld = 25;
constexpr int kFeedbackContainerForced = 26;
constexpr int kFeedbackContainerHeld = 27;
constexpr int kFeedbackUnpickable = 49;
constexpr int kXPRowLock = 0;
constexpr int kStrengthColumn = 2;

// The lock's goal: a door's approach point nearer to the creature, or the
// container's position.
CPoint LockGoal(const CGameSprite& creature, CGameObject* target)
{
    if (target->GetObjectType() == CGameDoor::kTypeDoor)
        return static_cast<CGameDoor*>(target)->GetNearestUsePoint(creature.m_position);
    return target->m_position;
}

// The cell of a strength row, the table's default outside it.
int32_t StrengthCell(const C2DATable& table, int32_t row)
{
    return int32_t(table.GetAtLong(kStrengthColumn, row));
}

} // namespace

// Until the creature is in reach the walk's own result is returned, and a later call runs again
// from the top. Once in reach the step finishes whether the lock opens, holds or was never locked;
// the outcome shows only in the triggers, feedback and messages.
int16_t CGameSprite::PickLock(CGameObject* target)
{
    if (target == nullptr
        || (target->GetObjectType() != CGameDoor::kTypeDoor
            && target->GetObjectType() != CGameContainer::kTypeContainer))
        return STEP_FAILED;
    GamePostMessage(new CMessageSetForceActionPick(1, m_id, target->m_id));
    const CPoint goal = LockGoal(*this, target);
    if (ThiefSkills::CellDistanceSquared(m_position, goal) > kPickReachCells) {
        m_curAction.m_point = goal;
        const int16_t walk = WalkToPoint(goal);
        if (walk != STEP_FINISHED)
            return walk;
        // A finished walk need not end within reach, so the distance is measured again before
        // anything is rolled.
        if (ThiefSkills::CellDistanceSquared(m_position, goal) > kPickReachCells)
            return STEP_FAILED;
    }
    // This runs before the lock is looked at, so a target that turns out to be unlocked costs the
    // creature the same.
    BreakInvisibility();
    const CEffectiveStats& stats = GetActiveStats();
    const int32_t score = stats.m_openLocks + BiasedRandom(10, stats.m_luck);
    // One lock, door or container: the outcome is the same, the flag word
    // the unlock carries differs.
    auto attempt = [&](uint32_t difficulty, uint32_t unpickableText) {
        // A tie holds: score 60 fails against difficulty 60, and 61 opens it. The difficulty is
        // unsigned, so without the widening to 64 bits a score of -1 would compare as 4294967295
        // and beat any lock.
        if (difficulty == kUnopenable || score <= int64_t(difficulty)) {
            ThiefSkills::SendTrigger(*this, kTriggerLockHeld, target->m_id);
            if (difficulty == kUnopenable)
                DisplayFeedback(kFeedbackUnpickable, 0, 0, 0, int32_t(unpickableText));
            else
                DisplayFeedback(kFeedbackPickFailed);
            PlaySoundResRef(CResRef("AMB_D21"), 0);
            return false;
        }
        ThiefSkills::SendTrigger(*this, kTriggerOpenedByHand, target->m_id);
        return true;
    };
    // Expects the flag word as it should be after unlocking, so the caller takes the locked bit
    // out first.
    auto opened = [&](uint32_t flags) {
        DisplayFeedback(kFeedbackPicked);
        PlaySoundResRef(CResRef("AMB_D21D"), 0);
        GamePostMessage(new CMessageUnlock(flags, m_id, target->m_id));
        // The bound is inclusive: a creature at 15 earns the party its reward, one at 16 opens the
        // lock without it.
        if (GetAIType().m_ea <= kEARewardedMax)
            ThiefSkills::RewardParty(*this, kXPRowLock);
    };
    if (target->GetObjectType() == CGameDoor::kTypeDoor) {
        auto* door = static_cast<CGameDoor*>(target);
        // The order matters: attempt() sends triggers, feedback and sound, so it must not run for
        // a door that is not locked.
        if (door->IsLocked() && attempt(door->m_lockDifficulty, door->m_unpickableText)) {
            // Unlike the container below, the door is changed at once, and the message then
            // carries the word already updated.
            door->m_flags &= ~CGameDoor::kLocked;
            opened(door->m_flags);
        }
    } else {
        auto* container = static_cast<CGameContainer*>(target);
        // The container itself changes when the unlock runs.
        if (container->IsLocked() && attempt(container->m_lockDifficulty, container->m_unpickableText))
            opened(container->m_flags & ~CGameContainer::kLocked);
    }
    return STEP_FINISHED;
}

// Shares PickLock's target check and approach, but needs a nearer stand, scores by strength
// instead of skill and gives no experience. A target that is not locked still gets the "forced"
// feedback, where PickLock stays silent.
int16_t CGameSprite::BashOpen(CGameObject* target)
{
    if (target == nullptr
        || (target->GetObjectType() != CGameDoor::kTypeDoor
            && target->GetObjectType() != CGameContainer::kTypeContainer))
        return STEP_FAILED;
    GamePostMessage(new CMessageSetForceActionPick(1, m_id, target->m_id));
    const CPoint goal = LockGoal(*this, target);
    if (ThiefSkills::CellDistanceSquared(m_position, goal) > kBashReachCells) {
        m_curAction.m_point = goal;
        const int16_t walk = WalkToPoint(goal);
        if (walk != STEP_FINISHED)
            return walk;
    }
    BreakInvisibility();
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const CEffectiveStats& stats = GetActiveStats();
    // The tables' cells and the lock compare as signed 16-bit numbers.
    const auto score = int16_t(StrengthCell(game->m_ruleTables.m_tabSTRMOD, stats.m_strength)
                               + StrengthCell(game->m_ruleTables.m_tabSTRMODEX, stats.m_strengthExtra)
                               + BiasedRandom(10, stats.m_luck));
    // A tie holds here too: table cells of 3 and 2 with a roll of 6 make 11, which forces
    // difficulty 10 but not 11. The test for 100 looks at the full value, before it is narrowed.
    auto holds = [&](uint32_t difficulty) { return difficulty == kUnopenable || int16_t(difficulty) >= score; };
    if (target->GetObjectType() == CGameDoor::kTypeDoor) {
        auto* door = static_cast<CGameDoor*>(target);
        // Feedback is all that happens here: no trigger, no unlock message, and the door is not
        // swung open.
        if (!door->IsLocked()) {
            DisplayFeedback(kFeedbackDoorForced);
            return STEP_FINISHED;
        }
        if (holds(door->m_lockDifficulty)) {
            DisplayFeedback(kFeedbackDoorHeld);
            return STEP_FINISHED;
        }
        ThiefSkills::SendTrigger(*this, kTriggerOpenedByHand, door->m_id);
        // Both bits change before the message is built, so the word it carries has the door
        // unlocked and forced.
        door->m_flags = (door->m_flags & ~CGameDoor::kLocked) | kDoorForced;
        DisplayFeedback(kFeedbackDoorForced);
        GamePostMessage(new CMessageUnlock(door->m_flags, m_id, door->m_id));
        if (!door->IsOpen()) {
            // Outside a session, or when this machine controls the door, it is opened directly;
            // otherwise the opening goes out as a message.
            if (!GameInSession() || uint32_t(door->m_controllerPlayer) == GameLocalPlayerId()) {
                // A copy, so that naming this creature as the opener leaves its own type
                // unchanged.
                CAIObjectType opener = GetAIType();
                opener.m_instance = m_id;
                door->SetDoorOpen(opener, 0);
            } else {
                GamePostMessage(new CMessageDoorOpen(1, m_id, door->m_id));
            }
        }
        return STEP_FINISHED;
    }
    // The check at the top admits only doors and containers, and the door branch always returns,
    // so the cast needs no further test.
    auto* container = static_cast<CGameContainer*>(target);
    if (!container->IsLocked()) {
        DisplayFeedback(kFeedbackContainerForced);
        return STEP_FINISHED;
    }
    if (holds(container->m_lockDifficulty)) {
        ThiefSkills::SendTrigger(*this, kTriggerLockHeld, container->m_id);
        DisplayFeedback(kFeedbackContainerHeld);
        return STEP_FINISHED;
    }
    DisplayFeedback(kFeedbackContainerForced);
    ThiefSkills::SendTrigger(*this, kTriggerOpenedByHand, container->m_id);
    // Only the copy in the message loses the locked bit; the container's own word is not written
    // here, and no forced bit or opening follows as it does for a door.
    GamePostMessage(new CMessageUnlock(container->m_flags & ~CGameContainer::kLocked, m_id, container->m_id));
    return STEP_FINISHED;
}
