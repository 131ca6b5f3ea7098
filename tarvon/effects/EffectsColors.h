#pragma once
// Effect classes of colours, glows, tints and visual overlays: what changes
// how a creature looks or sounds without changing its rules. The colour
// classes are in EffectsColorRanges.cpp, the visuals, projectiles, sounds
// and shakes in EffectsVisuals.cpp, icons, texts, markers and wards in
// EffectsIconsAndTexts.cpp.

#include "tarvon/effects/CGameEffect.h"

// A class with its own step and nothing else.
#define TARVON_LOOK_EFFECT_CLASS(Name, Opcode)                                                                       \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

// Colour locations: high nibble the layer (0 body, 1 weapon, 2 shield, 3
// headgear), low nibble the range 0-6; 255 every one of the 28.
namespace ColorLocations {
constexpr uint8_t kAll = 255;
constexpr int kCount = 28;
// The 28 locations in the order the lists record them.
uint8_t At(int index);
// An off-hand weapon (source slot 9) colours the shield layer it is drawn
// in: layer 1 becomes layer 2.
uint8_t Remap(uint8_t location, int32_t sourceSlot);
} // namespace ColorLocations

// The gradient of param1's low byte at param2's location.
TARVON_LOOK_EFFECT_CLASS(CGameEffectColorChange, 7)
// Steady glow, tint and light and the pulsing glow: param1's bytes 1 to 3
// the colour, param2 the location (the pulse: the low 16 bits, its period
// in bits 16 to 23).
class CGameEffectColorGlowSolid : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectColorGlowSolid)
    static constexpr int32_t kOpcode = 8;
    int32_t ApplyEffect(CGameSprite* target) override;
    // The glow goes at the next pass even when nothing else changed.
    void OnRemove(CGameSprite* target) override;
};
TARVON_LOOK_EFFECT_CLASS(CGameEffectColorGlowPulse, 9)
// A burst of sparks: type 1 thrown at the source point, type 3 a fountain
// for the effect's time; done.
TARVON_LOOK_EFFECT_CLASS(CGameEffectSparkle, 41)
// One pulse of a glow over every location, left to a persistent companion.
TARVON_LOOK_EFFECT_CLASS(CGameEffectSingleColorPulseAll, 50)
TARVON_LOOK_EFFECT_CLASS(CGameEffectColorTintSolid, 51)
TARVON_LOOK_EFFECT_CLASS(CGameEffectColorLightSolid, 52)
// A glow that fades and comes back, left to a persistent companion.
TARVON_LOOK_EFFECT_CLASS(CGameEffectColorGlowDissipate, 61)
// Translucency param1 (param2 0), or a fade by param1 a tick, rising with
// param2 2 and falling otherwise.
TARVON_LOOK_EFFECT_CLASS(CGameEffectTranslucent, 66)
TARVON_LOOK_EFFECT_CLASS(CGameEffectDither, 114)
// Stays for its time and draws nothing.
class CGameEffectVisualAnimationEffect : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectVisualAnimationEffect)
    static constexpr int32_t kOpcode = 121;
    int32_t ApplyEffect(CGameSprite*) override { return 1; }
};
TARVON_LOOK_EFFECT_CLASS(CGameEffectSetSequence, 138)
TARVON_LOOK_EFFECT_CLASS(CGameEffectDisplayString, 139)
TARVON_LOOK_EFFECT_CLASS(CGameEffectCastingGlow, 140)
TARVON_LOOK_EFFECT_CLASS(CGameEffectVisualSpellHit, 141)
TARVON_LOOK_EFFECT_CLASS(CGameEffectPortraitIcon, 142)
TARVON_LOOK_EFFECT_CLASS(CGameEffectImmunityToPortraitIcon, 169)
TARVON_LOOK_EFFECT_CLASS(CGameEffectDamageVisualEffect, 170)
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
TARVON_LOOK_EFFECT_CLASS(CGameEffectVisualEffect, 215)
TARVON_LOOK_EFFECT_CLASS(CGameEffectRemovePortraitIcon, 240)
TARVON_LOOK_EFFECT_CLASS(CGameEffectImmunityToDisplayString, 267)
TARVON_LOOK_EFFECT_CLASS(CGameEffectScreenShake, 269)
TARVON_LOOK_EFFECT_CLASS(CGameEffectImmunityToVisualEffect, 296)
TARVON_LOOK_EFFECT_CLASS(CGameEffectVisualSpellHitKFM, 327)
// param1 the first string, param2 the mode (1 the source that keeps a chain
// of delayed copies going, 2 such a copy), special the number of strings,
// param3 the base reference, param4 the display flag.
class CGameEffectFloatText : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectFloatText)
    static constexpr int32_t kOpcode = 330;
    static constexpr int kRunningState = 255;
    static constexpr uint32_t kDefaultCount = 12;
    static constexpr int32_t kDefaultBase = 24916;
    static constexpr uint32_t kTextColor = 0xD7C8A0;
    int32_t ApplyEffect(CGameSprite* target) override;

private:
    // A delayed copy of mode 2, 20 to 59 seconds ahead, given to the creature.
    void ScheduleNext(CGameSprite& target) const;
};
// An eye of the seven: spell state param1 while it lasts, its spell in the
// creature's known spells; its end lowers every eye-run by one.
class CGameEffectSevenWards : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSevenWards)
    static constexpr int32_t kOpcode = 335;
    int32_t ApplyEffect(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;
};
// The eyes still shown (param1) as two visuals named from the resource's
// stem and the eye's letter.
TARVON_LOOK_EFFECT_CLASS(CGameEffectSevenWardsRun, 336)
