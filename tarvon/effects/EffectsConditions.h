#pragma once
// Effect classes of conditions: sleep, berserk, panic, stun, holds, charm,
// invisibility, silence, blindness, deafness, feeble-mindedness, confusion,
// haste and slow, the power words, freedom and the cures. A condition is a
// set of state bits and a few statistics written on every pass while the
// effect stays on its list; a permanent one writes the base statistics.
// The bodies are in the ConditionCures.cpp, ConditionStates.cpp,
// ConditionSleep.cpp, ConditionHaste.cpp, ConditionInvisible.cpp,
// ConditionCharm.cpp, ConditionHolds.cpp, ConditionBlindness.cpp,
// ConditionPowerWords.cpp and ConditionFreedom.cpp files.

#include "tarvon/effects/CGameEffect.h"

// A class of the family with its own step and the opcode it is built from.
#define TARVON_CONDITION_EFFECT_CLASS(Name, Opcode)                                                                  \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

// The cures: they clear their bits in both state words, take the effects
// and icons of the condition away and are done.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectAwaken, 2)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectCalm, 4)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectUnstun, 46)
// Unless the creature is hidden from detection outside a game-over
// countdown and a state override, in which case it only ends itself.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectVisible, 47)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectVocalize, 48)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectCureBlindness, 75)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectCureFeebleMindedness, 77)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectCureDeafness, 81)
// Breaks the plain invisibility only: the improved one stays.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectForceVisible, 136)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectRemovePanic, 161)
// Ends the plain holds and the spell hold of 175, not that of 185.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectRemoveHold, 162)
// A movement rate below the animation's own goes back to it.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectRestoreMovementRate, 163)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectRemoveIntoxication, 164)
// The confusion bit goes with the next pass.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectRemoveConfusion, 242)

// Simple conditions.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectBerserk, 3)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectPanic, 24)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectSilence, 38)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectStun, 45)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectFeebleMindedness, 76)
// One deafness at a time: each takes every other one away.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectDeafness, 80)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectConfusion, 128)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectCheckForBerserk, 245)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectBerserkStage1, 246)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectBerserkStage2, 247)

// Sleep: on its first pass a timed sleep leaves the creature a delayed
// wake-up sequence for the seconds it has left.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectSleep, 39)

// Haste (both opcodes alike) and slow cancel each other.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectHaste, 16)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectHaste2, 317)
TARVON_CONDITION_EFFECT_CLASS(CGameEffectSlow, 40)

// param2 0 invisibility, 1 improved invisibility, which brings a plain one
// of the same timing along.
class CGameEffectInvisible : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectInvisible)
    static constexpr int32_t kOpcode = 20;
    int32_t ApplyEffect(CGameSprite* target) override;
    int32_t OnAddSpecific(CGameSprite* target) override;
};

// param1 a GENERAL value (0 any), param2 the charm type (1000 and more: the
// same without the feedback line). The dice count keeps the charmer's side
// and the dice size whether charmer and target were both in the party, so
// that they survive a save.
class CGameEffectCharm : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectCharm)
    static constexpr int32_t kOpcode = 5;
    static constexpr int32_t kOpcodeOther = 241;
    int32_t ApplyEffect(CGameSprite* target) override;
    int32_t OnAddSpecific(CGameSprite* target) override;
    void DisplayString(CGameSprite* target) override;
};

// param2 chooses the field of the AI type param1 is compared with.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectHoldCreature, 109)
class CGameEffectHoldCreatureSpell : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectHoldCreatureSpell)
    static constexpr int32_t kOpcode = 175;
    static constexpr int32_t kOpcodeOther = 185;
    int32_t ApplyEffect(CGameSprite* target) override;
    void DisplayString(CGameSprite* target) override;
};

// With param2 set the duration is rolled when it is added: param1's low
// half the dice, its high half their sides, 100 ticks a point.
class CGameEffectBlindness : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectBlindness)
    static constexpr int32_t kOpcode = 74;
    int32_t ApplyEffect(CGameSprite* target) override;
    int32_t OnAddSpecific(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;
};

// The power words act by the creature's hit points and hand it a stun or a
// sleep.
class CGameEffectPowerWordStun : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectPowerWordStun)
    static constexpr int32_t kOpcode = 210;
    int32_t ApplyEffect(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;
};
class CGameEffectPowerWordSleep : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectPowerWordSleep)
    static constexpr int32_t kOpcode = 217;
    int32_t ApplyEffect(CGameSprite* target) override;
    void OnRemove(CGameSprite* target) override;
};

// Frees the creature from imprisonment and maze; with param2 set, an area
// that has passed over too many hostile creatures while in combat sets it
// aside for a while instead.
TARVON_CONDITION_EFFECT_CLASS(CGameEffectFreedom, 212)

// Statistic 198 := param2 while it lasts (EffectsFlags.cpp).
class CGameEffectImmunityToSequester : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectImmunityToSequester)
    static constexpr int32_t kOpcode = 312;
    int32_t ApplyEffect(CGameSprite* target) override;
};
