#pragma once
// Effect classes that set one value of the statistics being built for as
// long as they last, or that sit in a creature's lists for other code to
// find; a few also change the alignment, remove other effects or set a
// spell state. The one-line flags are in EffectsFlags.cpp, the alignment
// pair in EffectsAlignment.cpp, the removals, spell states, spells on hit
// and turn undead in EffectsMarkerActions.cpp.

#include "tarvon/effects/CGameEffect.h"

// A class with its own step and nothing else.
#define TARVON_MARKER_EFFECT_CLASS(Name, Opcode)                                                                     \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

// The alignment reversed (0x11 and 0x33, 0x12 and 0x32, 0x13 and 0x31,
// 0x21 and 0x23 swap) or set to param2's low byte; for good into the stored
// type with timing mode 1, else on every pass while it lasts.
TARVON_MARKER_EFFECT_CLASS(CGameEffectAlignmentReversal, 56)
TARVON_MARKER_EFFECT_CLASS(CGameEffectAlignmentChange, 57)
// The other of a reversible alignment; any other value unchanged.
uint8_t ReverseAlignment(uint8_t alignment);

// One statistic of the statistics being built, while the effect lasts.
TARVON_MARKER_EFFECT_CLASS(CGameEffectPauseCaster, 165)
TARVON_MARKER_EFFECT_CLASS(CGameEffectAuraCleansing, 188)
TARVON_MARKER_EFFECT_CLASS(CGameEffectIgnoreDialogPause, 194)
TARVON_MARKER_EFFECT_CLASS(CGameEffectBardSong, 251)
// Clears the caster pause and ends every pause effect; done.
TARVON_MARKER_EFFECT_CLASS(CGameEffectUnpauseCaster, 270)
TARVON_MARKER_EFFECT_CLASS(CGameEffectForceSurge, 280)
// Word param2 (0 to 44) of the scripting block := param1.
TARVON_MARKER_EFFECT_CLASS(CGameEffectScriptingState, 282)
TARVON_MARKER_EFFECT_CLASS(CGameEffectPreventSpellProtectionEffects, 291)
// Also sets spell state 40.
class CGameEffectImmunityToBackstab : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectImmunityToBackstab)
    static constexpr int32_t kOpcode = 292;
    static constexpr int kBackstabImmunityState = 40;
    int32_t ApplyEffect(CGameSprite* target) override;
};
TARVON_MARKER_EFFECT_CLASS(CGameEffectPreventAISlowDown, 293)
TARVON_MARKER_EFFECT_CLASS(CGameEffectExistanceDelayOverride, 294)
TARVON_MARKER_EFFECT_CLASS(CGameEffectImmunityToTurnUndead, 297)
TARVON_MARKER_EFFECT_CLASS(CGameEffectNPCBump, 300)
TARVON_MARKER_EFFECT_CLASS(CGameEffectAssassination, 303)
TARVON_MARKER_EFFECT_CLASS(CGameEffectImmuneToTracking, 308)
TARVON_MARKER_EFFECT_CLASS(CGameEffectImmunityToTimeStop, 310)

// Removes the effects whose source is the resource: param2 1 the equipped
// list, 2 the timed list, else both; done.
TARVON_MARKER_EFFECT_CLASS(CGameEffectRemoveEffectOfResource, 321)
// Found by the saving throw's evasion step; does nothing itself.
TARVON_MARKER_EFFECT_CLASS(CGameEffectEvadeAreaOfEffect, 322)
// Special non-zero: spell state param2; special 0: the portrait state of
// index param2 (0 to 9).
TARVON_MARKER_EFFECT_CLASS(CGameEffectSetSpellState, 328)
// Waits for the creature's turn-undead attempt; acts as the base.
// A turning of the target by the creature that is the effect's source,
// when that creature stands in the target's area; done
// (EffectsTurnUndead.cpp).
class CGameEffectTurnUndead : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectTurnUndead)
    static constexpr int32_t kOpcode = 334;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Removes the effects of opcode param2 (param1 their param2, -1 any); done.
TARVON_MARKER_EFFECT_CLASS(CGameEffectRemoveAllOfType, 337)
// Found by the save and rest checks: param2 1 no saving, 0 no resting, 2
// neither; param1 the reason (-1 the default).
TARVON_EFFECT_CLASS(CGameEffectCannotSaveOrRest) // 338
TARVON_MARKER_EFFECT_CLASS(CGameEffectBackStabSpell, 340)
// A critical entry of kind 0 (hit) or 1 (miss) naming the spell.
TARVON_MARKER_EFFECT_CLASS(CGameEffectCriticalHitSpell, 341)
// Found by the low-reputation reaction, which it turns off.
TARVON_MARKER_EFFECT_CLASS(CGameEffectIgnoreReputationBreak, 360)
TARVON_MARKER_EFFECT_CLASS(CGameEffectCriticalMissSpell, 361)
