#pragma once
// Effect classes of the damage effect, the one way a creature loses hit points.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

// The one way a creature loses hit points; its dice are dice.
class CGameEffectDamage : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectDamage)
    static constexpr int32_t kOpcode = 12;
    bool UsesDice() const override { return true; }
};
