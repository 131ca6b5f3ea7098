// Invisibility and improved invisibility, with the overlay that shows it.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/messages/CMessageVisualEffects.h"

namespace Cond = ConditionSupport;

// The improved form brings a plain one of the same timing along: attacking
// and casting break the plain one, the improved one stays.
int32_t CGameEffectInvisible::OnAddSpecific(CGameSprite* target)
{
    if (target != nullptr && m_dWFlags == 1) {
        CGameEffect* plain = Copy();
        plain->m_dWFlags = 0;
        target->AddEffect(plain, 1, 1, 1);
    }
    return 1;
}

int32_t CGameEffectInvisible::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    const uint8_t kind = m_dWFlags != 0 ? CMessageVisualEffect::kInvisibleOther : CMessageVisualEffect::kInvisible;
    Cond::ShowOverlay(*target, kind, target->m_bInvisibleShown != 0);
    // Permanent or not, the effect stays: the visibility cures end it.
    uint32_t bit = 0;
    if (m_dWFlags == 1)
        bit = Cond::kImprovedInvisible;
    else if (m_dWFlags == 0)
        bit = Cond::kInvisible;
    if (Cond::IsPermanent(*this))
        target->m_baseStats.m_generalState |= bit;
    target->m_derivedStats.m_stateFlags |= bit;
    return 1;
}
