#pragma once
// Effect classes of spell protections, immunities and bounces. On every
// statistics pass each writes its entry into the creature's current
// statistics (which the pass has just emptied); the acceptance test of an
// arriving effect reads them there and queues what they stop with the
// creature. The ones that wear off count down through that queue and, at
// 0, cast their end spell and leave. The bodies are in
// SpellProtectionEffects.cpp and SpellProtectionDecrements.cpp.

#include "tarvon/effects/CGameEffect.h"

#define TARVON_SPELL_PROTECTION_EFFECT_CLASS(Name, Opcode)                                                           \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };
// The same, with what its leaving undoes.
#define TARVON_SPELL_PROTECTION_EFFECT_CLASS_REMOVED(Name, Opcode)                                                   \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
        void OnRemove(CGameSprite* target) override;                                                                 \
    };

TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunityToProjectile, 83)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectProtectionFromCreature, 100)
// Its leaving takes out only the entry of its own source resource.
TARVON_SPELL_PROTECTION_EFFECT_CLASS_REMOVED(CGameEffectImmunityToEffect, 101)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunityToSpellLevel, 102)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceProjectile, 197)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceEffect, 198)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceLevel, 199)
// param1 the spell levels left, param2 the level; the end sounds.
TARVON_SPELL_PROTECTION_EFFECT_CLASS_REMOVED(CGameEffectBounceLevelDecrement, 200)
TARVON_SPELL_PROTECTION_EFFECT_CLASS_REMOVED(CGameEffectImmunityLevelDecrement, 201)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceSchool, 202)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceSecondaryType, 203)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunitySchool, 204)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunitySecondaryType, 205)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunitySpell, 206)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceSpell, 207)
// Attackers of the kind param2 and param1 name hit worse by 2.
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectProtectionCircle, 219)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunitySchoolDecrement, 223)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectRevealMagic, 225)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunitySecondaryTypeDecrement, 226)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceSchoolDecrement, 227)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectBounceSecondaryTypeDecrement, 228)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectSpellTrapLevelDecrement, 259)
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectRemoveSpellImmunity, 266)
// Opcodes 318 and 324: a spell immunity while a spell-protection row holds.
TARVON_SPELL_PROTECTION_EFFECT_CLASS(CGameEffectImmunitySpellKFM, 318)
