#pragma once
// Effect classes of resurrection, instant kills and exchanged hit points
// (EffectsResurrection.cpp, EffectsInstantKill.cpp, EffectsStaticCharge.cpp).

#include "tarvon/effects/CGameEffect.h"

// Raises a dead creature with 1 hit point; param2 not 0 gives it a new
// character body first. A party member outside any area joins its leader.
class CGameEffectResurrect : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectResurrect)
    static constexpr int32_t kOpcode = 32;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Kills a creature whose AI type has param1 in the field param2 names.
class CGameEffectSlay : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSlay)
    static constexpr int32_t kOpcode = 55;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Kills a creature with fewer than 60 hit points.
class CGameEffectPowerWordKill : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectPowerWordKill)
    static constexpr int32_t kOpcode = 209;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// As the slay, leaving chunks and the dropped items.
class CGameEffectDisintegrate : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectDisintegrate)
    static constexpr int32_t kOpcode = 238;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Sends a resurrection to every party member.
class CGameEffectResurrectParty : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectResurrectParty)
    static constexpr int32_t kOpcode = 304;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// A spell that strikes its bearer param1 times, the special value (else 6)
// seconds apart; its dice are dice, the damage of each strike.
class CGameEffectStaticCharge : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectStaticCharge)
    static constexpr int32_t kOpcode = 333;
    bool UsesDice() const override { return true; }
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Exchanges the hit points of the creature and of the effect's source.
class CGameEffectSwapHitpoints : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSwapHitpoints)
    static constexpr int32_t kOpcode = 343;
    int32_t ApplyEffect(CGameSprite* target) override;
};
