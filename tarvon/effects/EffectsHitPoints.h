#pragma once
// Effect classes of hit points without damage: healing (which may raise the
// dead first and cure them of their effects), maximum hit points, the floor
// that damage cannot pass, and the bond between a familiar and its master.
// The bodies are in EffectsHitPoints.cpp.

#include "tarvon/effects/CGameEffect.h"

// Heals: param2's low 16 bits the mode (0 add up to the maximum, 1 set, 2 a
// percentage of the maximum), bit 0x10000 raises a dead creature first, bit
// 0x20000 cures it of its effects, poisons and diseases. Dice add to param1.
class CGameEffectHeal : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectHeal)
    static constexpr int32_t kOpcode = 17;
    static constexpr int32_t kModeAdd = 0;
    static constexpr int32_t kModeSet = 1;
    static constexpr int32_t kModePercent = 2;
    static constexpr uint32_t kRaise = 0x10000;
    static constexpr uint32_t kCure = 0x20000;
    bool UsesDice() const override { return true; }
    int32_t ApplyEffect(CGameSprite* target) override;

    // What a heal effect would restore on a creature of that maximum, for
    // the planning of healing: the dice counted at their middle; nothing
    // when param2's high half is exactly 1.
    static int32_t GetExpectedHealing(const CGameEffect& effect, int32_t maximumHitPoints);
};

// Changes the maximum hit points: modes 0 to 6 of param2, for good (timing
// modes 1, 4, 7, 9) or on every pass while it lasts. It keeps one flag of its
// own, set when it is made and when it is copied: the hit points that come
// with a raised maximum are given on the first application only.
class CGameEffectHitPoints : public CGameEffect {
public:
    using CGameEffect::CGameEffect;
    static constexpr int32_t kOpcode = 18;
    CGameEffect* Copy() const override
    {
        CGameEffect* copy = CopyAs<CGameEffectHitPoints>();
        static_cast<CGameEffectHitPoints*>(copy)->m_bFirstApply = 1;
        return copy;
    }
    bool UsesDice() const override { return true; }
    int32_t ApplyEffect(CGameSprite* target) override;
    int32_t OnAddSpecific(CGameSprite* target) override
    {
        (void)target;
        return 1;
    }
    // A raised maximum that ends takes back the hit points above it.
    void OnRemove(CGameSprite* target) override;

    int32_t m_bFirstApply = 0;
};

// The bond of a familiar: when the creature dies, the master in character
// slot param3 loses a point of constitution, param1 maximum hit points, and
// takes magic damage equal to the familiar's base maximum a second later.
class CGameEffectHitPointsOnDeath : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectHitPointsOnDeath)
    static constexpr int32_t kOpcode = 195;
    static constexpr uint32_t kTextBondBroken = 0xF003DE;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Damage cannot bring the creature below param1 hit points while it lasts.
class CGameEffectMinHitPoints : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectMinHitPoints)
    static constexpr int32_t kOpcode = 208;
    int32_t ApplyEffect(CGameSprite* target) override;
};
