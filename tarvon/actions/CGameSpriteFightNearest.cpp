// Fighting without a fixed victim: action 134 fights the creature its
// specifier names and turns to the nearest other match when that one is
// lost; a berserk creature (action 124) queues attacks on whoever is near.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/actions/FightingFields.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>

namespace {

constexpr int16_t kActionWait = 63;
constexpr uint32_t kStateSleeping = 0x1;
constexpr uint8_t kClassMonk = 20;
constexpr uint32_t kAreaFlagHoldsOverrides = 0x10;
constexpr int32_t kOverrideKeepsTargetable = 0x1;


} // namespace

int16_t CGameSprite::AttackNearestMatching(int32_t lookAgain)
{
    CAIAction& action = m_curAction;
    const bool firstStep = m_nActionStepCount == 0;
    // The creature counts as fighting; between areas it follows only for a few
    // steps.
    m_nCreatureValue = 1;
    if (m_area == nullptr && m_nCrossAreaFollowCount++ >= Fight::kCrossAreaSteps)
        return STEP_FAILED;
    // The first step decodes the specifier once; later steps fight what it
    // named.
    if (firstStep) {
        CAIObjectType decoded = action.m_target;
        decoded.Decode(this);
        action.m_target2 = decoded;
    }
    CGameSprite* target = Fight::AsCreature(FindTargetOfType(action.m_target2, Fight::kTypeCreature));
    // A target it cannot fight: gone, flying, absent, held by the area's
    // overrides, hidden, itself, dead, or asleep before a bare fist that is not
    // a monk's.
    bool unusable = target == nullptr;
    if (!unusable) {
        const CEffectiveStats& stats = target->GetActiveStats();
        CVasGame* game = GameGetGame();
        CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
        unusable = (target->m_pAnimation != nullptr && target->m_pAnimation->GetListType() == Fight::kListTypeFlying) ||
                   !target->IsPresent() || target->m_area == nullptr ||
                   (target->m_nOverrideTimer != 0 && !(target->m_nOverrideFlags & kOverrideKeepsTargetable) &&
                    visible != nullptr && (visible->GetAreaFlags() & kAreaFlagHoldsOverrides)) ||
                   IsHiddenFrom(*target) || target == this || (stats.m_stateFlags & Fight::kStateDead) ||
                   ((stats.m_stateFlags & kStateSleeping) && m_nSelectedWeaponSlot == kSlotFist &&
                    GetAIType().GetClass() != kClassMonk);
    }
    // Asked to, or without a usable target, it looks for the nearest match in
    // sight; none ends the action.
    if (lookAgain != 0 || unusable) {
        CAIObjectType spec = action.m_target;
        spec.Decode(this);
        const int32_t id = m_area != nullptr
                               ? m_area->GetNearestObject(m_id, spec, GetVisibleDistance(), GetVisibleTerrainTable(),
                                                          1, CanSeeInvisible(), 1, 0, 0)
                               : -1;
        if (id == -1)
            return STEP_FINISHED;
        spec.m_instance = id;
        action.m_target2 = spec;
        return FindTargetOfType(action.m_target2, Fight::kTypeCreature) != nullptr ? STEP_INTERRUPTIBLE : STEP_FAILED;
    }
    // The first step cries out and reports the attack.
    if (firstStep) {
        BattleCry();
        DisplayFeedback(Fight::kFeedbackAttacking, 0, 0, 0, int32_t(target->GetNameStrRef()));
    }
    // The weapon in hand and a usable ability, else the action fails.
    CItem* weapon = m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount
                        ? m_items[m_nSelectedWeaponSlot]
                        : nullptr;
    if (weapon == nullptr) {
        SelectBestWeapon();
        return STEP_FAILED;
    }
    const int16_t abilityIndex = int16_t(m_nSelectedWeaponAbility);
    const uint8_t* ability = weapon->IsValid() ? weapon->GetAbility(abilityIndex) : nullptr;
    if (ability == nullptr || ability[Fight::kType] == Fight::kLauncher ||
        IsDrainedAbility(*weapon, abilityIndex, ability)) {
        PostItemUsedUp(CString(weapon->GetResRef().GetResRefStr()));
        return STEP_FAILED;
    }
    // A fight involving the party plays battle music.
    if (m_area != nullptr && (IsPartyMemberOrFamiliar() || target->IsPartyMemberOrFamiliar()))
        m_area->SetSong(3, 3, 1);
    // Within reach of the weapon's ability?
    const bool inReach = InAttackReach(*target, ability);
    // Sight over the visible distance, where the attack action uses
    // the visual range.
    if (inReach && m_area != nullptr &&
        m_area->HasLineOfSight(target->m_position, m_position, GetVisibleTerrainTable(), 0, GetVisibleDistance())) {
        const int16_t result = StrikeInReach(target);
        m_nLastAttackStepKind = Fight::kActionAttack;
        m_nNoSightCount = 0;
        if (m_nAttackStepCounter == 0 && !firstStep) {
            AutoPause(Fight::kAutoPauseRoundDone);
            if (action.m_actionId == Fight::kActionAttackOneRound)
                return STEP_FINISHED;
        }
        return result;
    }
    // Out of reach or sight: every few steps the specifier is decoded again (a
    // match lost for long ends the action), and the creature walks toward its
    // target.
    const int16_t n = ++m_nNoSightCount;
    const int32_t every = std::max(action.m_int1, 5);
    if (n % every == 0) {
        CAIObjectType spec = action.m_target;
        spec.Decode(this);
        if (spec.SameIdentity(CAIObjectType::NoObject)) {
            if (n > 4 * action.m_int1)
                return STEP_FAILED;
        } else {
            m_nNoSightCount = 0;
            action.m_target2 = spec;
        }
    }
    int16_t result = MoveToObject(target);
    if (result == STEP_FINISHED)
        result = STEP_INTERRUPTIBLE;
    m_nLastAttackStepKind = Fight::kStepKindApproach;
    return result;
}

int16_t CGameSprite::BerserkStep()
{
    // A berserk's steps run out, or end once it has no target.
    CAIAction& action = m_curAction;
    const int32_t old = action.m_int1--;
    if (old < 2 || m_bBerserkHasTarget == 0)
        return STEP_FINISHED;
    const CAIAction self = action;
    const auto nearest = [this](const CAIObjectType& spec) {
        return m_area != nullptr ? m_area->GetNearestObject(m_id, spec, GetVisibleDistance(), GetTerrainTable(), 1,
                                                            CanSeeInvisible(), 0, 0, 1)
                                 : -1;
    };
    // One roll in four, or always in the second stage, anyone will do.
    if (((PellixRand() & 0x7FFF) * 100) < 819200 || GetActiveStats().m_berserkStage2 != 0) {
        const int32_t id = nearest(CAIObjectType());
        if (id != -1) {
            InsertAction(self);
            InsertAction(CAIAction(Fight::kActionAttack, Fight::Naming(id), 0, 0, 0));
        } else {
            InsertAction(CAIAction());
        }
        return STEP_FINISHED;
    }
    // Otherwise the nearest of the opposing side, or a short wait.
    const int32_t id = nearest(GetAIType().GetOpposingEAType());
    InsertAction(self);
    if (id != -1)
        InsertAction(CAIAction(Fight::kActionAttack, Fight::Naming(id), 0, 0, 0));
    else
        InsertAction(CAIAction(kActionWait, 6));
    return STEP_FINISHED;
}
