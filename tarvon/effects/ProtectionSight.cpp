// Sight and detection: infravision, non-detection, the sight of invisible
// creatures, and blur.

#include "tarvon/effects/EffectsProtectiveStates.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/messages/CMessageVisualEffects.h"

namespace Cond = ConditionSupport;

namespace {

// A state a permanent effect writes into the base statistics and leaves;
// any other writes it on every pass.
int32_t GrantState(CGameEffect& effect, CGameSprite* target, uint32_t bit)
{
    if (target == nullptr)
        return 1;
    if (Cond::IsPermanent(effect)) {
        Cond::SetStateBoth(*target, bit);
        effect.m_done = 1;
    }
    target->m_derivedStats.m_stateFlags |= bit;
    return 1;
}

// Takes the state away in both words with the effects that grant it.
int32_t EndState(CGameEffect& effect, CGameSprite* target, uint32_t bit, int32_t grantingOpcode)
{
    if (target != nullptr) {
        Cond::ClearStateBoth(*target, bit);
        Cond::RemoveFromBoth(*target, grantingOpcode);
    }
    effect.m_done = 1;
    return 1;
}

} // namespace

int32_t CGameEffectInfravision::ApplyEffect(CGameSprite* target)
{
    return GrantState(*this, target, Cond::kInfravision);
}

int32_t CGameEffectInfravisionOff::ApplyEffect(CGameSprite* target)
{
    return EndState(*this, target, Cond::kInfravision, CGameEffectInfravision::kOpcode);
}

int32_t CGameEffectNonDetection::ApplyEffect(CGameSprite* target)
{
    return GrantState(*this, target, Cond::kNonDetectable);
}

int32_t CGameEffectEndNonDetection::ApplyEffect(CGameSprite* target)
{
    return EndState(*this, target, Cond::kNonDetectable, CGameEffectNonDetection::kOpcode);
}

// Sets the sight, it does not add to it.
int32_t CGameEffectSeeInvisible::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr)
        StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatSeeInvisible, m_dWFlags);
    return 1;
}

int32_t CGameEffectBlur::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr || (target->m_baseStats.m_generalState & Cond::kDead))
        return 1;
    target->m_derivedStats.m_stateFlags |= Cond::kBlurred;
    Cond::ShowOverlay(*target, CMessageVisualEffect::kBlur, target->m_bBlurred != 0);
    return 1;
}
