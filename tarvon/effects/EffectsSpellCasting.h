#pragma once
// Effect classes of spell casting, learning, memorising and disabled
// buttons: each makes a creature cast, learn, memorise, lose or regain
// spells, changes what its action bar offers, or applies a spell resource's
// features at once (CGameEffect::ApplySpellToTarget). The bodies are in
// SpellCastingEffects.cpp, SpellMemoryEffects.cpp and
// SpellSecondaryCastList.cpp.

#include "tarvon/effects/CGameEffect.h"

#define TARVON_SPELL_CASTING_EFFECT_CLASS(Name, Opcode)                                                              \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

// Both slot counts of memorisation levels raised, on every pass.
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectSpellMemorizationMage, 42)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectSpellMemorizationCleric, 62)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectDisableButton, 144)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectDisableSpellType, 145)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectCastSpell, 146)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectLearnSpell, 147)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectCastSpellPoint, 148)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectAddInnateAbility, 171)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectRemoveInnateAbility, 172)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectSecondaryCastList, 214)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectRemoveRandomSpell, 244)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectRememorizeSpell, 261)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectEnableButton, 279)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectWish, 311)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectApplySpell, 326)
TARVON_SPELL_CASTING_EFFECT_CLASS(CGameEffectApplySpellOnMove, 366)

// The wish spells and the wisdom each needs, by row of the draw.
struct WishRow {
    const char* spell;
    int16_t wisdomLow;
    int16_t wisdomHigh;
};
extern const WishRow g_wishRows[25];
