#pragma once
// Effect classes of appearance: what a creature is taken to be and how it
// is drawn. Animation, polymorph and sex change are in
// EffectsAnimationChange.cpp, stone and frost in EffectsPetrification.cpp,
// portraits, names and the drawing and selection flags in
// EffectsAppearanceFlags.cpp.

#include "tarvon/effects/CGameEffect.h"

// A class with its own step and nothing else.
#define TARVON_APPEARANCE_EFFECT_CLASS(Name, Opcode)                                                                 \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };
// The same with its own removal.
#define TARVON_APPEARANCE_EFFECT_CLASS_REMOVED(Name, Opcode)                                                         \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
        void OnRemove(CGameSprite* target) override;                                                                 \
    };

// Frozen (state 0x40) ends with 1 hit point; done.
TARVON_APPEARANCE_EFFECT_CLASS(CGameEffectDefrost, 14)
// A petrified creature lives again with 1 hit point; done.
TARVON_APPEARANCE_EFFECT_CLASS(CGameEffectStoneToFlesh, 43)
// param1 the animation id (param2 1: the source creature's), param2 2 ends
// every other animation change; param3 keeps the new personal space.
class CGameEffectAnimationChange : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectAnimationChange)
    static constexpr int32_t kOpcode = 53;
    int32_t ApplyEffect(CGameSprite* target) override;
    int32_t OnAddSpecific(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;
};
// Character animations only: param2 1 sets GENDER param1 (1 male, 2
// female), param2 0 toggles.
TARVON_APPEARANCE_EFFECT_CLASS_REMOVED(CGameEffectSexChange, 71)
TARVON_APPEARANCE_EFFECT_CLASS(CGameEffectName, 103)
// param2 0 the small portrait, 1 the large; resource2 keeps the one before.
TARVON_APPEARANCE_EFFECT_CLASS_REMOVED(CGameEffectPortrait, 107)
// Turns the creature to stone; stops the pass over its list.
TARVON_APPEARANCE_EFFECT_CLASS(CGameEffectPetrification, 134)
// The form of the creature resource (param2 0 also its statistics and spell
// use); param3 the form's personal space, param4 its animation id.
class CGameEffectPolymorph : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectPolymorph)
    static constexpr int32_t kOpcode = 135;
    // The statistics a full polymorph takes from its form on every pass.
    static constexpr int32_t kCopiedStats[] = {2,  3,  4,  5,  6,  8,  14, 15, 16, 17, 18, 19,
                                               20, 21, 22, 23, 24, 36, 37, 40, 73, 74};
    static constexpr size_t kCopiedCount = sizeof(kCopiedStats) / sizeof(kCopiedStats[0]);
    int32_t ApplyEffect(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;

private:
    // What the passes need of the form, read from its creature file once;
    // not part of the record, so a copy or a reloaded effect reads it again.
    struct FormCache {
        CResRef res;
        uint16_t animationId = 0;
        uint8_t colors[7] = {};
        int32_t stats[kCopiedCount] = {};
    };
    bool ReadForm(FormCache& out) const;
    FormCache m_form;
    bool m_bFormRead = false;
};
TARVON_APPEARANCE_EFFECT_CLASS(CGameEffectDisableCircle, 287)
TARVON_APPEARANCE_EFFECT_CLASS(CGameEffectClassStringOverride, 290)
TARVON_APPEARANCE_EFFECT_CLASS(CGameEffectChaosShield, 299)
class CGameEffectDoNotDraw : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectDoNotDraw)
    static constexpr int32_t kOpcode = 315;
    int32_t ApplyEffect(CGameSprite* target) override;
    // The pass stops drawing the flag once the effect is gone.
    void OnRemove(CGameSprite*) override {}
};
// param2 1 the infravision, 2 the blood colour, 4 the personal space: the
// creature's override of that part of its animation is param1's low byte.
TARVON_APPEARANCE_EFFECT_CLASS_REMOVED(CGameEffectOverrideAnimation, 342)
TARVON_APPEARANCE_EFFECT_CLASS_REMOVED(CGameEffectMakeUnselectable, 365)
