// The movement rate, kept as the animation's movement scale (reset to its
// base before every pass, so the effects of one pass build on each other),
// and the end of a held modal state once the creature walks.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/effects/EffectsSpeed.h"
#include "tarvon/effects/StatisticScheme.h"

using namespace StatisticScheme;

namespace {

constexpr int32_t kPercentOfCurrent = 5;

} // namespace

int32_t CGameEffectMovementRate::ApplyEffect(CGameSprite* target)
{
    CGameAnimationType* animation = target->m_pAnimation;
    // A body that does not walk on its own keeps its scale.
    if (animation == nullptr || animation->GetMoveScaleBase() == 0)
        return 1;
    switch (m_dWFlags) {
    case kAdd: animation->SetMoveScale(uint8_t((animation->GetMoveScale() + m_effectAmount) & 0xFF)); break;
    case kSet: animation->SetMoveScale(uint8_t(m_effectAmount & 0xFF)); break;
    case kPercent:
        animation->SetMoveScale(uint8_t(Percent(m_effectAmount, animation->GetMoveScaleBase()) & 0xFF));
        break;
    case kPercentOfCurrent:
        animation->SetMoveScale(uint8_t(Percent(m_effectAmount, animation->GetMoveScale()) & 0xFF));
        break;
    default: break;
    }
    return 1;
}

int32_t CGameEffectMovementRateModal::ApplyEffect(CGameSprite* target)
{
    const uint8_t state = target->m_nModalState;
    if (state == 0 || (m_special != 0 && m_special != state)) {
        m_done = 1;
        return 1;
    }
    // The creature's next update looks again once it walks.
    target->m_bPathUpdate = 1;
    if (target->m_pPath == nullptr)
        return 1;
    m_done = 1;
    target->SetModalState(0, 1);
    // Without a source every effect of no source would go with it: only an
    // effect from a named spell or item takes its siblings along.
    if (!m_sourceRes.IsValid())
        return 1;
    CGameEffectList& equipped = target->m_equipedEffectList;
    CGameEffectList& timed = target->m_timedEffectList;
    equipped.RemoveBySourceRes(target, equipped.m_posCurrent, m_sourceRes);
    timed.RemoveBySourceRes(target, timed.m_posCurrent, m_sourceRes);
    // Its source cannot be put on again in this pass.
    auto* immunity = new CImmunitySpell;
    immunity->m_resRef = m_sourceRes;
    immunity->m_strref = -1;
    immunity->m_flag = 1;
    target->m_derivedStats.m_spellImmunities.AddTail(immunity);
    return 1;
}
