#pragma once
// Effect classes of contingencies and sequencers.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

// Writes its contingency (condition, target, three spells) into the
// creature's statistics on every pass while it stands.
class CGameEffectContingencyInstance : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectContingencyInstance)
    static constexpr int32_t kOpcode = 232;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Opens the spell book's set-up of a contingency for the creature's slot.
class CGameEffectContingencyStart : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectContingencyStart)
    static constexpr int32_t kOpcode = 234;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Writes its sequencer (three spells waiting for a release) on every pass.
class CGameEffectSequencerInstance : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSequencerInstance)
    static constexpr int32_t kOpcode = 256;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Opens the spell book's set-up of a sequencer for the creature's slot.
class CGameEffectSequencerStart : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSequencerStart)
    static constexpr int32_t kOpcode = 257;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Releases the sequencer of the effect's resource at its originator.
class CGameEffectSequencerFire : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSequencerFire)
    static constexpr int32_t kOpcode = 258;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Releases the sequencer of the effect's resource at its target point.
class CGameEffectSequencerFirePoint : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSequencerFirePoint)
    static constexpr int32_t kOpcode = 260;
    int32_t ApplyEffect(CGameSprite* target) override;
};
