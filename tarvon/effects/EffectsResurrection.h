#pragma once
// Effect classes of resurrection and instant kills.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectResurrect) // 32
TARVON_EFFECT_CLASS(CGameEffectSlay) // 55
TARVON_EFFECT_CLASS(CGameEffectPowerWordKill) // 209
TARVON_EFFECT_CLASS(CGameEffectDisintegrate) // 238
TARVON_EFFECT_CLASS(CGameEffectResurrectParty) // 304
// Lightning that strikes its bearer now and then; its dice are dice.
class CGameEffectStaticCharge : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectStaticCharge)
    static constexpr int32_t kOpcode = 333;
    bool UsesDice() const override { return true; }
};
TARVON_EFFECT_CLASS(CGameEffectSwapHitpoints) // 343
