// The simple conditions: berserk, panic, silence, stun, feeble-mindedness,
// deafness, confusion and the berserk stages. Each writes its bits and
// statistics into the statistics being built on every pass; a permanent one
// writes the base state flags.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"

namespace Cond = ConditionSupport;

int32_t CGameEffectBerserk::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (Cond::IsPermanent(*this)) {
        Cond::SetStateBoth(*target, Cond::kBerserk);
        m_done = 1;
        return 1;
    }
    target->m_derivedStats.m_stateFlags |= Cond::kBerserk;
    // Constant berserk: the creature fights whatever it sees, with the best
    // weapon it has, chosen once.
    if (m_dWFlags == 1) {
        target->m_derivedStats.SetSpellState(Cond::kSpellStateBerserkConstant);
        StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatBerserkStage2, 1);
        if (m_firstCall) {
            m_firstCall = 0;
            target->SelectBestWeapon();
        }
    }
    return 1;
}

int32_t CGameEffectPanic::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr || (target->GetActiveStats().m_stateFlags & Cond::kBerserk))
        return 1;
    if (Cond::IsPermanent(*this)) {
        // The next pass brings the bit into the current statistics.
        target->m_baseStats.m_generalState |= Cond::kPanic;
        m_done = 1;
        m_bRecompute = 1;
        return 1;
    }
    target->m_derivedStats.m_stateFlags |= Cond::kPanic;
    return 1;
}

int32_t CGameEffectSilence::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (Cond::IsPermanent(*this)) {
        target->m_baseStats.m_generalState |= Cond::kSilenced;
        m_done = 1;
    }
    target->m_derivedStats.m_stateFlags |= Cond::kSilenced;
    return 1;
}

int32_t CGameEffectStun::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr || (target->m_previousStats.m_stateFlags & Cond::kDead))
        return 1;
    // A permanent stun stays on its list: the unstun takes it away.
    if (Cond::IsPermanent(*this))
        target->m_baseStats.m_generalState |= Cond::kStunned;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatHeld, 1);
    target->m_derivedStats.m_stateFlags |= Cond::kStunned | Cond::kHelpless;
    target->AddPortraitIcon(Cond::kIconStunned);
    return 1;
}

int32_t CGameEffectFeebleMindedness::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    target->m_derivedStats.m_stateFlags |= Cond::kFeebleMinded;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatIntelligence, 3);
    return 1;
}

int32_t CGameEffectDeafness::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    Cond::RemoveFromBoth(*target, kOpcode);
    StatisticScheme::AddStat(target->m_derivedStats, Cond::kStatSpellFailureArcane, 50);
    StatisticScheme::AddStat(target->m_derivedStats, Cond::kStatSpellFailureDivine, 50);
    target->m_derivedStats.SetSpellState(Cond::kSpellStateDeaf);
    m_done = 0;
    return 1;
}

int32_t CGameEffectConfusion::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (Cond::IsPermanent(*this)) {
        Cond::SetStateBoth(*target, Cond::kConfused);
        target->ClearActions(0);
        m_done = 1;
    }
    target->m_derivedStats.m_stateFlags |= Cond::kConfused;
    return 1;
}

int32_t CGameEffectCheckForBerserk::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr)
        StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatCheckForBerserk, m_dWFlags);
    return 1;
}

int32_t CGameEffectBerserkStage1::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    CEffectiveStats& stats = target->m_derivedStats;
    StatisticScheme::AddStat(stats, Cond::kStatMaxHitPoints, 15);
    // The hit points that come with the raised maximum, given once.
    if (m_firstCall) {
        m_firstCall = 0;
        target->m_baseStats.m_hitPoints = int16_t(target->m_baseStats.m_hitPoints + 15);
    }
    target->AddPortraitIcon(Cond::kIconBerserk);
    StatisticScheme::AddStat(stats, Cond::kStatDamageBonus, 1);
    StatisticScheme::AddStat(stats, Cond::kStatThac0, -1);
    StatisticScheme::SetStat(stats, Cond::kStatBerserkStage1, m_dWFlags);
    return 1;
}

int32_t CGameEffectBerserkStage2::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatBerserkStage2, m_dWFlags);
    target->m_derivedStats.m_stateFlags |= Cond::kBerserk;
    target->UpdateBerserkTarget();
    return 1;
}
