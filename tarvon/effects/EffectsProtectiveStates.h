#pragma once
// Effect classes of protective states: invisibility, blur, mirror images, stone skins, globes.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectInfravision) // 63
TARVON_EFFECT_CLASS(CGameEffectInfravisionOff) // 64
TARVON_EFFECT_CLASS(CGameEffectBlur) // 65
TARVON_EFFECT_CLASS(CGameEffectNonDetection) // 69
TARVON_EFFECT_CLASS(CGameEffectEndNonDetection) // 70
TARVON_EFFECT_CLASS(CGameEffectDispelInvisible) // 116
TARVON_EFFECT_CLASS(CGameEffectMirrorImage) // 119
TARVON_EFFECT_CLASS(CGameEffectSanctuary) // 153
TARVON_EFFECT_CLASS(CGameEffectEntangle) // 154
TARVON_EFFECT_CLASS(CGameEffectMinorGlobe) // 155
TARVON_EFFECT_CLASS(CGameEffectShieldGlobe) // 156
TARVON_EFFECT_CLASS(CGameEffectWebHold) // 157
TARVON_EFFECT_CLASS(CGameEffectGreasePool) // 158
TARVON_EFFECT_CLASS(CGameEffectMirrorImageRun) // 159
TARVON_EFFECT_CLASS(CGameEffectDispelSanctuary) // 160
TARVON_EFFECT_CLASS(CGameEffectSeeInvisible) // 193
// Skins that absorb hits; param2 nonzero counts them by dice.
class CGameEffectStoneSkins : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectStoneSkins)
    static constexpr int32_t kOpcode = 218;
    bool UsesDice() const override { return m_dWFlags != 0; }
};
TARVON_EFFECT_CLASS(CGameEffectStoneSkinsGolem) // 314
