// The cures of the conditions: each clears its bits in both state words,
// takes the condition's effects and icon effects off both lists and ends.

#include "tarvon/effects/EffectsConditions.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/EffectsProtectiveStates.h"
#include "tarvon/effects/EffectsSpeed.h"
#include "tarvon/effects/EffectsStatistics.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"

namespace Cond = ConditionSupport;

namespace {

constexpr int32_t kCureOpcodeMovementRate = 126;
constexpr int32_t kCureMovementRateModeSet = 1;

// One cure: the bits it clears in both state words, the opcodes it takes
// away (any param2) and the icon whose icon effects go with them (-1 none).
struct CureRow {
    uint32_t bits;
    int32_t opcodes[2];
    int32_t icon;
};

int32_t ApplyCure(CGameEffect& cure, CGameSprite* target, const CureRow& row)
{
    if (target != nullptr) {
        Cond::ClearStateBoth(*target, row.bits);
        for (int32_t opcode : row.opcodes)
            if (opcode >= 0)
                Cond::RemoveFromBoth(*target, opcode);
        if (row.icon >= 0)
            Cond::RemoveIconEffects(*target, row.icon);
        // The pass that steps the cure has already applied what it took
        // away (the state, the icons): the next pass rebuilds without it.
        target->m_bStatsChanged = 1;
    }
    cure.m_done = 1;
    return 1;
}

// Whether a hidden creature stays hidden from a visibility cure: it is
// non-detectable, no game-over countdown runs and no state override is in
// force.
bool StaysHidden(const CGameSprite& creature)
{
    if (!(creature.m_previousStats.m_stateFlags & Cond::kNonDetectable))
        return false;
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_nGameOverDelay > 0)
        return false;
    const CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world == nullptr || world->m_bStateOverride == 0 || world->m_nStateOverrideTime > 0;
}

} // namespace

int32_t CGameEffectAwaken::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {Cond::kAsleep, {CGameEffectSleep::kOpcode, -1}, Cond::kIconAsleep});
}

int32_t CGameEffectCalm::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {Cond::kBerserk, {CGameEffectBerserk::kOpcode, -1}, -1});
}

int32_t CGameEffectUnstun::ApplyEffect(CGameSprite* target)
{
    ApplyCure(*this, target, {Cond::kStunned, {CGameEffectStun::kOpcode, CGameEffectHoldCreature::kOpcode}, -1});
    if (target != nullptr)
        StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatHeld, 0);
    return 1;
}

int32_t CGameEffectVisible::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr && StaysHidden(*target)) {
        m_done = 1;
        return 1;
    }
    return ApplyCure(*this, target,
                     {Cond::kInvisible | Cond::kImprovedInvisible, {CGameEffectInvisible::kOpcode, -1}, -1});
}

int32_t CGameEffectDispelInvisible::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr && StaysHidden(*target)) {
        m_done = 1;
        return 1;
    }
    return ApplyCure(*this, target,
                     {Cond::kInvisible | Cond::kImprovedInvisible, {CGameEffectInvisible::kOpcode, -1}, -1});
}

int32_t CGameEffectVocalize::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {Cond::kSilenced, {CGameEffectSilence::kOpcode, -1}, -1});
}

// A permanent blindness keeps its base THAC0 and armour class changes.
int32_t CGameEffectCureBlindness::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {Cond::kBlind, {CGameEffectBlindness::kOpcode, -1}, -1});
}

int32_t CGameEffectCureFeebleMindedness::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {Cond::kFeebleMinded, {CGameEffectFeebleMindedness::kOpcode, -1}, -1});
}

int32_t CGameEffectCureDeafness::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {0, {CGameEffectDeafness::kOpcode, -1}, -1});
}

int32_t CGameEffectForceVisible::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr) {
        Cond::ClearStateBoth(*target, Cond::kInvisible);
        Cond::RemoveFromBoth(*target, CGameEffectInvisible::kOpcode, 0);
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectRemovePanic::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {Cond::kPanic, {CGameEffectPanic::kOpcode, -1}, Cond::kIconPanic});
}

int32_t CGameEffectRemoveHold::ApplyEffect(CGameSprite* target)
{
    ApplyCure(*this, target,
              {0, {CGameEffectHoldCreature::kOpcode, CGameEffectHoldCreatureSpell::kOpcode}, Cond::kIconHeld});
    if (target != nullptr)
        StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatHeld, 0);
    return 1;
}

int32_t CGameEffectRestoreMovementRate::ApplyEffect(CGameSprite* target)
{
    CGameAnimationType* animation = target != nullptr ? target->m_pAnimation : nullptr;
    if (animation != nullptr && animation->GetMoveScale() < animation->GetMoveScaleBase()) {
        animation->ResetMoveScale();
        Cond::RemoveFromBoth(*target, kCureOpcodeMovementRate, kCureMovementRateModeSet);
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectRemoveIntoxication::ApplyEffect(CGameSprite* target)
{
    ApplyCure(*this, target, {0, {CGameEffectIntoxication::kOpcode, -1}, -1});
    if (target != nullptr) {
        StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatIntoxication, 0);
        target->SetIntoxication(0);
    }
    return 1;
}

int32_t CGameEffectRemoveConfusion::ApplyEffect(CGameSprite* target)
{
    return ApplyCure(*this, target, {0, {CGameEffectConfusion::kOpcode, -1}, -1});
}
