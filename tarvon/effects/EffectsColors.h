#pragma once
// Effect classes of colours, glows, tints and visual overlays.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectColorChange) // 7
TARVON_EFFECT_CLASS(CGameEffectColorGlowSolid) // 8
TARVON_EFFECT_CLASS(CGameEffectColorGlowPulse) // 9
TARVON_EFFECT_CLASS(CGameEffectSparkle) // 41
TARVON_EFFECT_CLASS(CGameEffectSingleColorPulseAll) // 50
TARVON_EFFECT_CLASS(CGameEffectColorTintSolid) // 51
TARVON_EFFECT_CLASS(CGameEffectColorLightSolid) // 52
TARVON_EFFECT_CLASS(CGameEffectColorGlowDissipate) // 61
TARVON_EFFECT_CLASS(CGameEffectTranslucent) // 66
TARVON_EFFECT_CLASS(CGameEffectDither) // 114
TARVON_EFFECT_CLASS(CGameEffectVisualAnimationEffect) // 121
TARVON_EFFECT_CLASS(CGameEffectSetSequence) // 138
TARVON_EFFECT_CLASS(CGameEffectDisplayString) // 139
TARVON_EFFECT_CLASS(CGameEffectCastingGlow) // 140
TARVON_EFFECT_CLASS(CGameEffectVisualSpellHit) // 141
TARVON_EFFECT_CLASS(CGameEffectPortraitIcon) // 142
TARVON_EFFECT_CLASS(CGameEffectImmunityToPortraitIcon) // 169
TARVON_EFFECT_CLASS(CGameEffectDamageVisualEffect) // 170
// Plays its resource at the creature once, here and for the other players.
class CGameEffectPlaySound : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectPlaySound)
    static constexpr int32_t kOpcode = 174;
    int32_t ApplyEffect(CGameSprite* target) override
    {
        PlayEffectSound(m_res, target);
        m_done = 1;
        return 1;
    }
};
TARVON_EFFECT_CLASS(CGameEffectVisualEffect) // 215
TARVON_EFFECT_CLASS(CGameEffectRemovePortraitIcon) // 240
TARVON_EFFECT_CLASS(CGameEffectImmunityToDisplayString) // 267
TARVON_EFFECT_CLASS(CGameEffectScreenShake) // 269
TARVON_EFFECT_CLASS(CGameEffectImmunityToVisualEffect) // 296
TARVON_EFFECT_CLASS(CGameEffectVisualSpellHitKFM) // 327
TARVON_EFFECT_CLASS(CGameEffectFloatText) // 330
TARVON_EFFECT_CLASS(CGameEffectSevenWards) // 335
TARVON_EFFECT_CLASS(CGameEffectSevenWardsRun) // 336
