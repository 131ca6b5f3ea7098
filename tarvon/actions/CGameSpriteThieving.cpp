// Two thief skills: taking an item from another creature's pockets, and
// removing the trap of a door, a container or a trap region. Both walk into
// reach, roll against the thief's skill and let the target's scripts answer
// through triggers.

#include "tarvon/actions/ThiefSkills.h"

#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"

#include <cstdlib>
#include <strings.h>

namespace {

constexpr int32_t kUnrobbable = 255;
// Compared with the larger of the two axis distances, so the reach is a square of cells around the
// thief.
constexpr int32_t kPocketReachCells = 2;
// Compared with a squared distance, so the reach is 4 cells in a straight line, not 16.
constexpr int32_t kTrapReachCells = 16;
constexpr int16_t kTriggerAttacked = 0x0002;
constexpr int16_t kTriggerPickpocketFailed = 0x005D;
constexpr int16_t kTriggerTrapSprung = 0x0052;
constexpr int16_t kTriggerRegionSprung = 0x004C;
constexpr int16_t kTriggerDisarmFailed = 0x005F;
constexpr int16_t kTriggerDisarmed = 0x0056;
constexpr uint8_t kEAControlledLimit = 31;
constexpr uint8_t kEARewarded = 16;
// Either of these bits is enough to keep an item from being stolen.
constexpr uint32_t kItemUnstealable = 0x02 | 0x08;
constexpr uint32_t kItemHeaderStealable = 0x4;
constexpr uint16_t kItemTypeUnstealable = 36;
constexpr uint16_t kImpossibleTrap = 100;
constexpr uint32_t kRegionOff = CGameTrigger::kDeactivated | CGameTrigger::kInactive;
constexpr int kFeedbackPocketButton = 30;
constexpr int kFeedbackPocketHostile = 31;
constexpr int kFeedbackPocketFailed = 32;
constexpr int kFeedbackPocketEmpty = 33;
constexpr int kFeedbackPocketFull = 34;
constexpr int kFeedbackPocketTaken = 35;
constexpr int kFeedbackDisarmFailed = 39;
constexpr int kFeedbackDisarmed = 10;
constexpr int kXPRowTrap = 1;

// Items the companions keep to themselves, by their script names.
struct KeptItem {
    const char* m_scriptName;
    const char* m_item;
};
constexpr KeptItem kKeptItems[] = {{"BRUNK", "MISC84"}, {"TIPPA", "MISC88"}, {"QUIRN", "MISC89"}};

// Both names must match in the same row, without regard to case; the same item carried by another
// creature is not protected by this.
bool IsKeptItem(const CGameSprite& victim, const CItem& item)
{
    const CString name = item.GetResRef().GetResRefStr();
    for (const KeptItem& kept : kKeptItems)
        if (strcasecmp(victim.m_scriptName, kept.m_scriptName) == 0 && strcasecmp(name, kept.m_item) == 0)
            return true;
    return false;
}

// The two masks work in opposite ways: the bits of the first must be clear, and the bit of the
// second must be set.
bool MayBeStolen(const CGameSprite& victim, const CItem& item)
{
    return (item.GetItemFlags() & kItemUnstealable) == 0 && (item.GetFlags() & kItemHeaderStealable) != 0
           && !IsKeptItem(victim, item) && item.GetItemType() != kItemTypeUnstealable;
}

int32_t Cell(int32_t v, int32_t size)
{
    return v / size;
}

} // namespace

namespace ThiefSkills {

// The copied type is stamped with the actor's id, so the receiving script can tell which creature
// caused the trigger.
void SendTrigger(const CGameSprite& actor, int16_t triggerId, int32_t targetId)
{
    CAIObjectType cause = actor.m_liveType;
    cause.m_instance = actor.m_id;
    GamePostMessage(new CMessageSetTrigger(CAITrigger(triggerId, cause, 0), actor.m_id, targetId));
}

// Works in search cells of 16 by 12 and leaves the square root out, so limits must be squared as
// well. Points 64 apart in x are 4 cells apart and give 16, just within the trap reach; 3 cells on
// both axes give 18, which is too far.
int32_t CellDistanceSquared(const CPoint& a, const CPoint& b)
{
    const int32_t dx = Cell(a.x, 16) - Cell(b.x, 16);
    const int32_t dy = Cell(a.y, 12) - Cell(b.y, 12);
    return dx * dx + dy * dy;
}

// The table is read with the level less one, so level 1 uses index 0. A cell that does not start
// with a number gives no experience.
void RewardParty(const CGameSprite& actor, int row)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const C2DATable& table = game->m_ruleTables.m_tabXPBonus;
    const int level = actor.GetActiveStats().GetEffectiveLevel(actor.GetAIType().GetClass());
    const CString& cell = table.GetAtPosition(level - 1, row);
    int32_t xp = 0;
    if (std::sscanf(cell, "%d", &xp) == 1)
        game->AddPartyExperience(xp);
}

} // namespace ThiefSkills

// Called again on each step until the thief is in reach, so the refusals at the top are tested
// anew while it walks. A fumbled theft or empty pockets end as STEP_FINISHED; STEP_FAILED stands
// for a try that could not be made or an item that found no room.
int16_t CGameSprite::PickPocket(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature)
        return STEP_FAILED;
    auto* victim = static_cast<CGameSprite*>(target);
    if (!victim->IsPresent())
        return STEP_FAILED;
    if (!MayUseActionButton(1)) {
        DisplayFeedback(kFeedbackPocketButton);
        return STEP_FAILED;
    }
    if (victim->m_liveType.Matches(m_liveType.GetOpposingEAType())) {
        DisplayFeedback(kFeedbackPocketHostile);
        return STEP_FAILED;
    }
    if (victim->m_bInStore != 0)
        return STEP_FAILED;
    const int32_t dx = std::abs(Cell(m_position.x, 16) - Cell(victim->m_position.x, 16));
    const int32_t dy = std::abs(Cell(m_position.y, 12) - Cell(victim->m_position.y, 12));
    const bool seen = m_area != nullptr
                      && m_area->HasLineOfSight(victim->m_position, m_position, GetVisibleTerrainTable(), 0,
                                                GetVisibleDistance());
    if (std::max(dx, dy) > kPocketReachCells || !seen) {
        const int16_t walk = MoveToObject(victim);
        // Arriving is not yet the theft: the next call measures distance and sight again, because
        // the victim may have moved on.
        return walk == STEP_FINISHED ? int16_t(STEP_INTERRUPTIBLE) : walk;
    }
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    // Three switches of the rule table: 0 tells the victim it was attacked, 1 reports the failed
    // theft, and 2 ends invisibility before the roll, whatever its result.
    const uint8_t* behave = game->m_ruleTables.m_ppBehave;
    if (behave[2])
        BreakInvisibility();
    const int32_t roll = PellixRand() % 100 + 1;
    const int32_t victimSkill = victim->GetActiveStats().m_pickPockets;
    // The roll must stay below the difference of the skills. With 80 against 30 the rolls 1 to 49
    // succeed and 50 fails; with a difference of 1 or less none does. A 100 fails even for a
    // difference above 100.
    if (roll == 100 || victimSkill == kUnrobbable || roll >= GetActiveStats().m_pickPockets - victimSkill) {
        CAIObjectType cause = m_liveType;
        cause.m_instance = m_id;
        if (behave[0])
            ThiefSkills::SendTrigger(*this, kTriggerAttacked, victim->m_id);
        if (behave[1]) {
            DisplayFeedback(kFeedbackPocketFailed);
            // The victim is both sender and receiver here; the thief appears only as the cause
            // inside the trigger.
            GamePostMessage(
                new CMessageSetTrigger(CAITrigger(kTriggerPickpocketFailed, cause, 0), victim->m_id, victim->m_id));
        }
        if (GetAIType().m_ea < kEAControlledLimit && (victim->IsInDialogAction() || victim->m_nInDialog != 0))
            GamePostMessage(new CMessageCheckForForcedDialogEnd(0, m_id, victim->m_id));
        return STEP_FINISHED;
    }
    // The slots this thief may reach into.
    bool excluded[kSlotCount] = {};
    const C2DATable& limits = game->m_ruleTables.m_tabSLTSTEAL;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A limit of 0 closes the slot to everyone, and so does a cell that is not a number, since
        // atoi turns it into 0. Otherwise the limit is the least skill needed: 50 opens the slot
        // at 50 and keeps it closed at 49.
        const int32_t limit = std::atoi(limits.GetAtPosition(0, slot));
        excluded[slot] = limit == 0 || limit > m_derivedStats.m_pickPockets;
    }
    // The weapon in use and the slot that feeds it cannot be taken. The range checks keep a
    // missing selection or ammunition slot from indexing outside the array.
    if (victim->m_nSelectedWeaponSlot >= 0 && victim->m_nSelectedWeaponSlot < kSlotCount)
        excluded[victim->m_nSelectedWeaponSlot] = true;
    const int32_t launcher = victim->GetAmmoSlot(victim->m_nSelectedWeaponSlot, victim->m_nSelectedWeaponAbility);
    if (launcher >= 0 && launcher < kSlotCount)
        excluded[launcher] = true;
    // With draws from 0 to 32767 the start is spread over all slots. An even start searches
    // upwards and an odd one downwards, and the first item that may be stolen is taken.
    const int32_t start = PellixRand() * kSlotCount / 32768;
    const int32_t direction = start % 2 == 0 ? 1 : -1;
    int32_t chosen = -1;
    // Adding kSlotCount before the remainder keeps a downward search from going negative: from
    // slot 0 it wraps to the last slot. The counter k ends the search after one full round.
    for (int32_t k = 0, slot = start; k < kSlotCount; ++k, slot = (slot + direction + kSlotCount) % kSlotCount) {
        const CItem* item = victim->m_items[slot];
        if (!excluded[slot] && item != nullptr && MayBeStolen(*victim, *item)) {
            chosen = slot;
            break;
        }
    }
    if (chosen == -1) {
        DisplayFeedback(kFeedbackPocketEmpty);
        return STEP_FINISHED;
    }
    const bool member = game->GetPortraitSlot(m_id) != -1;
    // Thieves outside the party get 1 to 5 gold instead of the chosen item for draws up to 10922,
    // about one time in three. The victim's item then stays where it is.
    if (!member && PellixRand() * 3 < 32768) {
        GamePostMessage(new CMessagePartyGold(PellixRand() % 5 + 1, 1, 1, m_id, m_id));
        DisplayFeedback(kFeedbackPocketTaken);
        return STEP_FINISHED;
    }
    // Both ends are included: a party member has slots 18 to 33 to fill, any other thief 15 to 34.
    const int32_t first = member ? 18 : 15;
    const int32_t last = member ? 33 : 34;
    for (int32_t slot = first; slot <= last; ++slot) {
        if (m_items[slot] != nullptr)
            continue;
        // The thief owns a copy of its own, because the message removes the victim's item by slot
        // number.
        m_items[slot] = new CItem(*victim->m_items[chosen]);
        GamePostMessage(new CMessageRemoveItem(int16_t(chosen), m_id, victim->m_id));
        DisplayFeedback(kFeedbackPocketTaken);
        return STEP_FINISHED;
    }
    DisplayFeedback(kFeedbackPocketFull);
    return STEP_FAILED;
}

// Runs once per step until the trap is reached, then makes one attempt and finishes. Success,
// failure and a trap already gone all return STEP_FINISHED; the outcome is told by feedback,
// triggers and status messages.
int16_t CGameSprite::DisarmTrap(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    const uint8_t kind = target->GetObjectType();
    if (kind != CGameDoor::kTypeDoor && kind != CGameContainer::kTypeContainer && kind != CGameTrigger::kTypeRegion)
        return STEP_FAILED;
    GamePostMessage(new CMessageSetForceActionPick(1, m_id, target->m_id));
    bool inReach = false;
    if (kind == CGameTrigger::kTypeRegion) {
        const CRect& box = static_cast<CGameTrigger*>(target)->GetBoundingBox();
        const int32_t size = m_pAnimation != nullptr ? m_pAnimation->GetPersonalSpace() : m_nAnimationPersonalSpace;
        const int32_t space = m_bPersonalSpaceOverride ? m_personalSpaceOverride : size;
        // The region's box is widened by the creature's size. Size 3 gives 4 + 3 = 7, and size 10
        // gives 8 + 10 = 18. An override replaces the second term only. The left and top edges
        // count as inside, the right and bottom ones do not.
        const int32_t margin = (size < 9 ? 4 : size * 2 - 12) + space;
        inReach = box.left - margin <= m_position.x && m_position.x < box.right + margin
                  && box.top - margin <= m_position.y && m_position.y < box.bottom + margin;
        // The path goes at once: the message drops it only after this
        // update has taken the next step of the walk, into the region.
        if (inReach)
            DropPath();
    } else {
        inReach = ThiefSkills::CellDistanceSquared(m_position, target->m_position) <= kTrapReachCells;
    }
    if (!inReach) {
        m_curAction.m_point = target->m_position;
        // A walk that reports its end goes straight on to the attempt in the same call, without
        // measuring the reach again.
        const int16_t walk = WalkToPoint(target->m_position);
        if (walk != STEP_FINISHED)
            return walk;
    }
    GamePostMessage(new CMessageDropPath(m_id, m_id));
    const CEffectiveStats& stats = GetActiveStats();
    // Rolled once and captured by the lambda below, so the success test and the slip test judge
    // the same number.
    const int32_t skill = stats.m_findTraps + BiasedRandom(10, stats.m_luck);
    const bool rewarded = GetAIType().m_ea < kEARewarded;
    // Shared by the three kinds of target. It sends the triggers and reports through lost whether
    // the trap went off; clearing the trap itself is left to the caller, since each kind stores it
    // differently.
    auto attempt = [&](uint16_t difficulty, int16_t springTrigger, bool& lost) {
        lost = false;
        // The skill must exceed the difficulty: 45 against 45 fails. Against 60, a skill of 35
        // merely fails while 34 also springs the trap. The unsigned cast turns a negative gap into
        // a huge one, so at difficulty 100 a skill of 110 springs it, but 80 does not.
        if (difficulty == kImpossibleTrap || skill <= difficulty) {
            // Far below the trap, or past a trap nobody can remove, the
            // hand slips and sets it off.
            if (uint32_t(int32_t(difficulty) - skill) >= 26u) {
                ThiefSkills::SendTrigger(*this, springTrigger, target->m_id);
                lost = true;
            }
            ThiefSkills::SendTrigger(*this, kTriggerDisarmFailed, target->m_id);
            DisplayFeedback(kFeedbackDisarmFailed);
            return false;
        }
        ThiefSkills::SendTrigger(*this, kTriggerDisarmed, target->m_id);
        return true;
    };
    // Feedback goes out for every success, but experience only when the creature's m_ea is below
    // 16.
    auto succeeded = [&] {
        DisplayFeedback(kFeedbackDisarmed);
        if (rewarded)
            ThiefSkills::RewardParty(*this, kXPRowTrap);
    };
    bool sprung = false;
    if (kind == CGameDoor::kTypeDoor) {
        auto* door = static_cast<CGameDoor*>(target);
        if (door->m_trapped == 0)
            return STEP_FINISHED;
        const bool ok = attempt(door->m_trapRemoveDifficulty, kTriggerTrapSprung, sprung);
        if (ok) {
            door->m_trapped = 0;
            door->SetDrawPoly(0);
            succeeded();
        }
        // A sprung trap is used up unless the door's flag lets it reset; in that case the door
        // stays trapped and no status is sent.
        const bool lost = sprung && (door->m_flags & CGameDoor::kTrapResets) == 0;
        if (lost)
            door->m_trapped = 0;
        if (ok || lost)
            GamePostMessage(new CMessageDoorStatus(*door));
    } else if (kind == CGameContainer::kTypeContainer) {
        auto* container = static_cast<CGameContainer*>(target);
        if (container->m_trapped == 0)
            return STEP_FINISHED;
        const bool ok = attempt(container->m_trapRemoveDifficulty, kTriggerTrapSprung, sprung);
        if (ok) {
            container->SetDrawPoly(0);
            container->SetTrapped(0);
            container->SetTrapDetected(0);
            succeeded();
        }
        const bool lost = sprung && (container->m_flags & CGameContainer::kTrapResets) == 0;
        if (lost)
            container->SetTrapped(0);
        // The status goes out only after a change, when the trap was removed or used up; a plain
        // failure leaves nothing to report.
        if (ok || lost)
            GamePostMessage(new CMessageContainerStatus(container->m_flags, container->m_trapDetected,
                                                        container->m_trapped, m_id, container->m_id));
    } else {
        auto* region = static_cast<CGameTrigger*>(target);
        // A region that is switched off by either flag is treated like one without a trap, and no
        // attempt is made.
        if (region->m_trapped == 0 || (region->m_flags & kRegionOff) != 0)
            return STEP_FINISHED;
        if (attempt(region->m_trapRemovalDifficulty, kTriggerRegionSprung, sprung)) {
            region->m_trapped = 0;
            region->SetDrawPoly(0);
            succeeded();
        }
        // Unlike doors and containers, a region sends its status after every attempt, and a sprung
        // trap is not cleared here.
        GamePostMessage(new CMessageTriggerStatus(region->m_flags, region->m_trapDetected, region->m_trapped, m_id,
                                                  region->m_id));
    }
    return STEP_FINISHED;
}
