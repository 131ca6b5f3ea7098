#pragma once
// Effect classes of protective and perceptive states: infravision,
// non-detection, the sight of invisible creatures, blur, sanctuary, the two
// globes, entanglement, grease, the web, mirror images and stone skins.
// Most set a statistic or a state bit on every pass and show an overlay over
// the creature; the bodies are in ProtectionSight.cpp, ProtectionAreas.cpp,
// ProtectionMirrorImages.cpp and ProtectionStoneSkins.cpp.

#include "tarvon/effects/CGameEffect.h"

#define TARVON_PROTECTION_EFFECT_CLASS(Name, Opcode)                                                                 \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

TARVON_PROTECTION_EFFECT_CLASS(CGameEffectInfravision, 63)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectInfravisionOff, 64)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectBlur, 65)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectNonDetection, 69)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectEndNonDetection, 70)
// Acts exactly as the visibility cure of opcode 47.
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectDispelInvisible, 116)
// Makes the images (an opcode-159 effect of 2 to 8 by caster level) and
// leaves.
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectMirrorImage, 119)
// param2 set: the resource is attached as a visual instead of the overlay
// (sanctuary, entanglement, the globes, the web and grease).
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectSanctuary, 153)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectEntangle, 154)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectMinorGlobe, 155)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectShieldGlobe, 156)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectWebHold, 157)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectGreasePool, 158)
// Holds the images: param1 the number left; ends at 0.
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectMirrorImageRun, 159)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectDispelSanctuary, 160)
TARVON_PROTECTION_EFFECT_CLASS(CGameEffectSeeInvisible, 193)

// Skins that absorb hits; param1 the skins left, rolled once from the dice
// when param2 says the dice pair is dice.
class CGameEffectStoneSkins : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectStoneSkins)
    static constexpr int32_t kOpcode = 218;
    bool UsesDice() const override { return m_dWFlags != 0; }
    int32_t ApplyEffect(CGameSprite* target) override;
    // The skins' sound and the plain colours back.
    void OnRemove(CGameSprite* target) override;
};
// The same with the golem's statistic, never rolled, always its icon.
class CGameEffectStoneSkinsGolem : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectStoneSkinsGolem)
    static constexpr int32_t kOpcode = 314;
    int32_t ApplyEffect(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;
};
