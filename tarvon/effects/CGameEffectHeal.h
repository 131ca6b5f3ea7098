#pragma once
// The heal (opcode 17): the hit points it would restore, asked before it is
// applied, for a value handed in (a percentage heal takes its share of it).

#include "tarvon/effects/CGameEffect.h"

#include <cstdint>

class CGameEffectHeal {
public:
    static constexpr int32_t kOpcode = 17;
    static constexpr int32_t kModePercent = 2;

    static int64_t GetHealAmount(const CGameEffect& effect, int32_t value)
    {
        if (effect.m_dWFlags == kModePercent)
            return int64_t(value) * effect.m_effectAmount / 100;
        return effect.m_effectAmount;
    }
};
