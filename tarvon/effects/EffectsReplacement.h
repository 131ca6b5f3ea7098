#pragma once
// Effect classes of replacement and copy effects.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

// Puts a creature of the resource where the target stands; the target is
// removed, killed or kept by param2 and the "Memory Level" option
// (ReplacementEffects.cpp).
class CGameEffectReplaceSelf : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectReplaceSelf)
    static constexpr int32_t kOpcode = 151;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Takes the target out of the game at its next update; a party member
// other than the leader leaves the party first.
class CGameEffectDestroySelf : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectDestroySelf)
    static constexpr int32_t kOpcode = 168;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// A temporary double of the target: plain, or by param2 a mislead double,
// a projected image or a simulacrum that the target controls.
class CGameEffectCopySelf : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectCopySelf)
    static constexpr int32_t kOpcode = 236;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Binds a puppet to its master on every pass: who controls it and of what
// kind it is.
class CGameEffectPuppetMaster : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectPuppetMaster)
    static constexpr int32_t kOpcode = 237;
    int32_t ApplyEffect(CGameSprite* target) override;
};
