#pragma once
// Effect classes of hit points: healing, maximum hit points and their bonds.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

// The heal; its dice are dice.
class CGameEffectHeal : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectHeal)
    static constexpr int32_t kOpcode = 17;
    static constexpr int32_t kModePercent = 2;
    bool UsesDice() const override { return true; }

    // The hit points a heal would restore, asked before it is applied, for
    // a value handed in (a percentage heal takes its share of it).
    static int64_t GetHealAmount(const CGameEffect& effect, int32_t value)
    {
        if (effect.m_dWFlags == kModePercent)
            return int64_t(value) * effect.m_effectAmount / 100;
        return effect.m_effectAmount;
    }
};
// Changes to hit points; its dice are dice. It keeps one flag of its own,
// set when it is made and when it is copied.
class CGameEffectHitPoints : public CGameEffect {
public:
    using CGameEffect::CGameEffect;
    static constexpr int32_t kOpcode = 18;
    CGameEffect* Copy() const override
    {
        CGameEffect* copy = CopyAs<CGameEffectHitPoints>();
        static_cast<CGameEffectHitPoints*>(copy)->m_bFirstApply = 1;
        return copy;
    }
    bool UsesDice() const override { return true; }

    int32_t m_bFirstApply = 0;
};
TARVON_EFFECT_CLASS(CGameEffectHitPointsOnDeath) // 195
TARVON_EFFECT_CLASS(CGameEffectMinHitPoints) // 208
