#pragma once
// Effect classes of poison, disease, regeneration, the repeating effect file
// and their cures and slowing. The timed ones make a persistent effect in the
// regenerated list of the creature's statistics at every pass, its time left
// and rhythm taken from the effect's own fields and the game time. The
// bodies are in EffectsPersistent.cpp.

#include "tarvon/effects/CGameEffect.h"

class CGameEffectCurePoison : public CGameEffect { // 11
    TARVON_EFFECT_CLASS_BODY(CGameEffectCurePoison)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// param2 0: param1 hits of 1 a second; 1: a percentage of the hit points;
// 2: param1 a second; 3: 1 every param1 seconds; 4: param3 every param1.
class CGameEffectPoison : public CGameEffect { // 25
    TARVON_EFFECT_CLASS_BODY(CGameEffectPoison)
    static constexpr int32_t kOpcode = 25;
    int32_t OnAddSpecific(CGameSprite* target) override;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// param2 0 to 3 as the poison; 4 to 9 lower an ability; 10 slows; 11 and 12
// are the wasting kinds that cast a spell; 13 lowers three abilities and
// slows.
class CGameEffectDisease : public CGameEffect { // 78
    TARVON_EFFECT_CLASS_BODY(CGameEffectDisease)
    static constexpr int32_t kOpcode = 78;
    int32_t OnAddSpecific(CGameSprite* target) override;
    int32_t ApplyEffect(CGameSprite* target) override;
};

class CGameEffectCureDisease : public CGameEffect { // 79
    TARVON_EFFECT_CLASS_BODY(CGameEffectCureDisease)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// The poison's schedule, healing.
class CGameEffectRegeneration : public CGameEffect { // 98
    TARVON_EFFECT_CLASS_BODY(CGameEffectRegeneration)
    int32_t OnAddSpecific(CGameSprite* target) override;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Applies the effect file named by its resource on the poison's schedule
// (no percentage row).
class CGameEffectRepeatingApplyEffect : public CGameEffect { // 272
    TARVON_EFFECT_CLASS_BODY(CGameEffectRepeatingApplyEffect)
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Slows every poison of the creature by the factor param1.
class CGameEffectSlowPoison : public CGameEffect { // 329
    TARVON_EFFECT_CLASS_BODY(CGameEffectSlowPoison)
    int32_t ApplyEffect(CGameSprite* target) override;
};
