// The attack action (3, 98 and 105): checks that the target can still be
// fought, picks the weapon, starts the battle music and cry, walks into
// reach and, in reach and in sight, runs the attack round.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/actions/FightingFields.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAITrigger.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int16_t kTriggerTargetGone = 0x0026;
constexpr int16_t kTriggerItemUnusable = 0x0009;
constexpr uint32_t kStateInvisible = 0x10;
constexpr uint32_t kAutoPauseWeapon = 1;
constexpr uint32_t kAutoPauseTargetGone = 32;
constexpr int16_t kNoSightSteps = 150;
constexpr uint8_t kSoundBattleCry = 10;

constexpr uint16_t kDepletionStops = 3;

} // namespace

int32_t CGameSprite::PersonalSpace() const
{
    if (m_bPersonalSpaceOverride)
        return m_personalSpaceOverride;
    return m_pAnimation != nullptr ? m_pAnimation->GetPersonalSpace() : m_nAnimationPersonalSpace;
}

int32_t CGameSprite::ReachCells(int32_t a, int32_t b)
{
    return (((a - 1) >> 1) + ((b - 1) >> 1) - 1) & 0xFF;
}

bool CGameSprite::IsDrainedAbility(CItem& weapon, int16_t abilityIndex, const uint8_t* ability)
{
    return Fight::U16(ability, Fight::kDepletion) == kDepletionStops && weapon.GetUsageCount(abilityIndex) == 0 &&
           Fight::U16(ability, Fight::kCharges) != 0;
}

int32_t CGameSprite::AttackRange(const uint8_t* ability)
{
    int32_t range = int32_t(Fight::U16(ability, Fight::kRange)) + 1;
    if (ability[Fight::kType] == Fight::kRanged) {
        int32_t slot = -1;
        if (CItem* launcher = GetLauncherFor(ability, slot))
            if (const uint8_t* first = launcher->GetAbility(0))
                range = std::max(range, int32_t(Fight::U16(first, Fight::kRange)) + 1);
    }
    return range;
}

int32_t CGameSprite::AttackDistance2(const CPoint& to, bool bRanged) const
{
    const CPoint a = SearchCellOfPoint(m_position);
    const CPoint b = SearchCellOfPoint(to);
    const int32_t dx = std::abs(a.x - b.x);
    const int32_t dy = std::abs(a.y - b.y);
    if (bRanged)
        return dx * dx + dy * dy;
    const int32_t d = std::max(dx, dy);
    return d * d;
}

void CGameSprite::BattleCry()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const int32_t frequency = game->GetOptions()->m_nCommandSoundsFrequency;
    if (frequency == 1)
        return;
    if (frequency == 2 && game->GetPortraitSlot(m_id) != -1 && (((PellixRand() & 0x7FFF) * 6) & 0x38000) != 0)
        return;
    GamePostMessage(new CMessagePlaySound(kSoundBattleCry, 1, 0, m_id, m_id));
}

void CGameSprite::ClearGroupAttackTarget(const CGameSprite& target)
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_nGroupAttackTargetId == target.m_id) {
        game->m_nGroupAttackTargetId = -1;
        game->m_nGroupAttackTargetKind = -1;
    }
}

bool CGameSprite::InAttackReach(const CGameSprite& target, const uint8_t* ability)
{
    const int32_t d2 = AttackDistance2(target.m_position, ability[Fight::kType] == Fight::kRanged);
    const int32_t reach = ReachCells(PersonalSpace(), target.PersonalSpace()) + AttackRange(ability);
    return d2 <= reach * reach || (m_bExtendedReach && d2 <= (reach + 1) * (reach + 1));
}

int16_t CGameSprite::StrikeInReach(CGameSprite* target)
{
    if (m_pPath != nullptr)
        GamePostMessage(new CMessageDropPath(m_id, m_id));
    if (m_nAttackStepCounter == -2)
        m_nAttackStepCounter = -1;
    return AttackRoundStep(target);
}

bool CGameSprite::IsHiddenFrom(const CGameSprite& target) const
{
    const CEffectiveStats& stats = target.GetActiveStats();
    return !CanSeeInvisible() && ((stats.m_stateFlags & kStateInvisible) || stats.m_sanctuary != 0);
}

int16_t CGameSprite::AttackTarget(CGameSprite* target)
{
    const int16_t actionId = m_curAction.m_actionId;
    const bool firstStep = m_nActionStepCount == 0;
    // A creature between areas follows its target only for a few steps.
    if (m_area == nullptr && m_nCrossAreaFollowCount++ >= Fight::kCrossAreaSteps)
        return STEP_FAILED;
    // A target gone, flying out of reach or absent ends the attack, once
    // reported.
    if (target == nullptr || (target->m_pAnimation != nullptr && target->m_pAnimation->GetListType() == Fight::kListTypeFlying) ||
        !target->IsPresent() || target->m_area == nullptr) {
        if (m_lastTarget.SameIdentity(m_curAction.m_target))
            return STEP_FAILED;
        AutoPause(kAutoPauseTargetGone);
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerTargetGone, m_curAction.m_target, 0), m_id, m_id));
        m_lastTarget = m_curAction.m_target;
        return STEP_FAILED;
    }
    // A target it cannot see (invisible or in sanctuary) ends the attack and
    // the group's.
    if (IsHiddenFrom(*target)) {
        ClearGroupAttackTarget(*target);
        AutoPause(kAutoPauseTargetGone);
        GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerTargetGone, m_curAction.m_target, 0), m_id, m_id));
        return STEP_FAILED;
    }
    // Nobody attacks itself.
    if (target == this)
        return STEP_FAILED;
    // A dead target ends the attack; the walk toward it stops.
    if (target->GetActiveStats().m_stateFlags & Fight::kStateDead) {
        ClearGroupAttackTarget(*target);
        AutoPause(kAutoPauseTargetGone);
        GamePostMessage(new CMessageDropPath(m_id, m_id));
        return STEP_FINISHED;
    }
    // The target stops waiting for its dialog.
    target->m_nDialogWait = 0;
    // The weapon in hand and its ability; without them the best weapon is
    // chosen and this attack ends.
    CItem* weapon = m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount
                        ? m_items[m_nSelectedWeaponSlot]
                        : nullptr;
    if (weapon == nullptr) {
        SelectBestWeapon();
        AutoPause(kAutoPauseWeapon);
        return STEP_FAILED;
    }
    const int16_t abilityIndex = int16_t(m_nSelectedWeaponAbility);
    const uint8_t* ability = weapon->IsValid() ? weapon->GetAbility(abilityIndex) : nullptr;
    if (ability == nullptr) {
        AutoPause(kAutoPauseWeapon);
        return STEP_FAILED;
    }
    // A launcher alone, or an ability used up, cannot attack.
    if (ability[Fight::kType] == Fight::kLauncher || IsDrainedAbility(*weapon, abilityIndex, ability)) {
        PostItemUsedUp(CString(weapon->GetResRef().GetResRefStr()));
        return STEP_FAILED;
    }
    // The first step reports the attack, unless quietly.
    if (firstStep && actionId != Fight::kActionAttackQuietly)
        DisplayFeedback(Fight::kFeedbackAttacking, 0, 0, 0, int32_t(target->GetNameStrRef()));
    // A fight involving the party plays battle music.
    if (m_area != nullptr && (IsPartyMemberOrFamiliar() || target->IsPartyMemberOrFamiliar()))
        m_area->SetSong(3, 3, 1);
    // The first step of a plain attack cries out.
    if (firstStep && actionId == Fight::kActionAttack)
        BattleCry();
    // Within reach of the weapon's ability?
    const bool inReach = InAttackReach(*target, ability);
    // Sight over the visual range here; the nearest match looks over
    // the visible distance.
    if (inReach && m_area != nullptr &&
        m_area->HasLineOfSight(target->m_position, m_position, GetVisibleTerrainTable(), 0, GetVisualRange())) {
        m_nNoSightCount = 0;
        const int16_t result = StrikeInReach(target);
        // The round counts as done at a state of 0 or below here; the
        // nearest match ends it at exactly 0.
        if (m_nAttackStepCounter <= 0 && !firstStep) {
            AutoPause(Fight::kAutoPauseRoundDone);
            if (actionId == Fight::kActionAttackOneRound)
                return STEP_FINISHED;
        }
        m_nLastAttackStepKind = actionId;
        return result;
    }
    // Out of reach or out of sight: walk toward the target; too many steps
    // without sight end the attack.
    int16_t result = MoveToObject(target);
    if (result == STEP_FINISHED)
        result = STEP_INTERRUPTIBLE;
    m_nLastAttackStepKind = Fight::kStepKindApproach;
    if (m_area == nullptr ||
        !m_area->HasLineOfSight(target->m_position, m_position, GetVisibleTerrainTable(), 0, GetVisibleDistance()))
        ++m_nNoSightCount;
    if (m_nNoSightCount > kNoSightSteps)
        return STEP_FAILED;
    return result;
}
