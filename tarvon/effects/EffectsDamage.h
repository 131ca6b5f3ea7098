#pragma once
// The damage effect, the one way a creature loses hit points: every weapon
// hit, damaging spell, trap and script builds one and hands it to the
// victim, and one application does the whole job at once (CGameEffectDamage
// .cpp, CGameEffectDamageFeedback.cpp).

#include "tarvon/effects/CGameEffect.h"

// param1 the fixed damage (afterwards the damage dealt), param2 the mode in
// its low half and the damage type in its high half, the dice added to
// param1.
class CGameEffectDamage : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectDamage)
    static constexpr int32_t kOpcode = 12;
    bool UsesDice() const override { return true; }

    // Rolls, adjusts by the source's bonuses, the victim's resistances and
    // the difficulty, changes the hit points by mode, drains, tells scripts
    // and players, plays the type's sound and visual, wakes the victim and
    // makes its death when the hit points reach 0. 0 (done flag clear) only
    // when the special value asks for a source creature that is not there.
    int32_t ApplyEffect(CGameSprite* target) override;
    // Tells the victim's scripts who hit it and with what type.
    int32_t OnAddSpecific(CGameSprite* target) override;
    // Mirror images and stone skins take the hit; a save with save-for-half
    // applies the effect at half.
    int32_t CheckSave(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll) override;
    // The generic text, only while the detailed damage line is off.
    void DisplayString(CGameSprite* target) override;
    // The detailed damage line: param1 the damage dealt, `resisted` the
    // rolled damage less the adjusted one (negative when it rose).
    void DisplayDamageFeedback(CGameSprite* target, int32_t resisted);
    // The type's hit sound at the creature, with the armour's letter for the
    // physical types.
    static void PlayDamageSound(uint32_t type, CGameSprite* creature);
    // Its name: the type's "DMGTYPES" sound, with "A" to "D" by the armour
    // worn for the physical types; empty for none.
    static CString GetDamageSoundName(uint32_t type, const CGameSprite& creature);

    // Damage types: the high half of param2.
    static constexpr uint32_t kCrushing = 0x0;
    static constexpr uint32_t kAcid = 0x10000;
    static constexpr uint32_t kCold = 0x20000;
    static constexpr uint32_t kElectricity = 0x40000;
    static constexpr uint32_t kFire = 0x80000;
    static constexpr uint32_t kPiercing = 0x100000;
    static constexpr uint32_t kPoison = 0x200000;
    static constexpr uint32_t kMagic = 0x400000;
    static constexpr uint32_t kMissile = 0x800000;
    static constexpr uint32_t kSlashing = 0x1000000;
    static constexpr uint32_t kMagicFire = 0x2000000;
    static constexpr uint32_t kMagicCold = 0x4000000;
    static constexpr uint32_t kStunning = 0x8000000;

    // What the rules keep per damage type: the resistance statistic, the
    // bonus index (-1 none), the rule-table row, the visual family for
    // PlayDamageVisual (0: blood, -1: none), the death kinds for hit points
    // at or below the threshold and above it, and the feedback colour.
    struct TypeInfo {
        uint32_t type;
        int32_t resistStat;
        int32_t bonusIndex;
        int32_t row;
        int32_t visual;
        int32_t deathThreshold;
        int32_t deepKind;
        int32_t kind;
        uint32_t color;
    };
    // The row of a type; null for a value that names no single type.
    static const TypeInfo* FindType(uint32_t type);
};
