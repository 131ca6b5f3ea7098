#pragma once
// Effect classes of summoning, unsummoning and familiars.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

class CGameAIBase;

// One creature from the resource, beside the summoner or at the target
// point, on a side chosen by param2, gone again when its time is up
// (SummoningEffects.cpp).
class CGameEffectSummon : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSummon)
    static constexpr int32_t kOpcode = 67;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// The timer a summoning hands its creatures: applied, it takes the creature
// out of the world with a flash.
class CGameEffectUnsummon : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectUnsummon)
    static constexpr int32_t kOpcode = 68;
    int32_t ApplyEffect(CGameSprite* target) override;
    void DisplayString(CGameSprite* target) override;
};
// Random summoning (127 with levels, 331 with dice: the factory sets bit 0
// of the special value for 331).
class CGameEffectRandomSummon : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectRandomSummon)
    static constexpr int32_t kOpcode = 127;
    static constexpr int32_t kOpcodeDice = 331;
    bool UsesDice() const override { return m_special != 0; }
    int32_t ApplyEffect(CGameSprite* target) override;

    // Opcodes of the effects a summoning hands the creatures.
    static constexpr int32_t kUnsummon = 68;
    static constexpr int32_t kVisualEffect = 215;
    static constexpr int32_t kSummonDisable = 271;
    static constexpr int16_t kTriggerSummoned = 151;

    // A trap's random summoning from an area object: creatures drawn from
    // a random-summon table (the effect's resource, else chosen by the
    // special value and parameter 2) near the effect's target point, while
    // the budget in parameter 1 lasts, at least one; the object counts as
    // an enemy of the party unless it is a creature. The number made
    // (Summoning.cpp).
    static int32_t ApplyToAreaObject(CGameEffect& effect, CGameAIBase& object);
};
// The caster's familiar, once per game at a time (FamiliarEffects.cpp).
class CGameEffectFindFamiliar : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectFindFamiliar)
    static constexpr int32_t kOpcode = 192;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Rides on the familiar for its whole life: the expansion upgrade, the
// summoner's token and the game's record of a living familiar.
class CGameEffectFamiliarBlock : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectFamiliarBlock)
    static constexpr int32_t kOpcode = 196;
    int32_t ApplyEffect(CGameSprite* target) override;
    void OnReload(CGameSprite* target) override;
};
// Hides and holds a creature while its summoning visual plays.
class CGameEffectSummonDisable : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSummonDisable)
    static constexpr int32_t kOpcode = 271;
    int32_t ApplyEffect(CGameSprite* target) override;
};
