#pragma once
// Effect classes of death and the kinds of dying (CGameEffectDeath.cpp,
// CGameEffectDeathCounters.cpp).

#include "tarvon/effects/CGameEffect.h"

// param2 the kind of death: what is left of the body. One application does
// the whole bookkeeping of a death and ends the creature's effect pass.
class CGameEffectDeath : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectDeath)
    static constexpr int32_t kOpcode = 13;

    int32_t ApplyEffect(CGameSprite* target) override;
    // Counts the death as soon as the effect is added.
    int32_t OnAddSpecific(CGameSprite* target) override;
    // The effect text, unless the creature was dead already or param1 is 1.
    void DisplayString(CGameSprite* target) override;
    // The death variables and triggers of a death (undo 0) or of its undoing
    // (undo 1), for a creature that is not yet dead, stone or frozen.
    static void UpdateDeathCounters(CGameSprite* creature, int32_t killerId, int32_t undo);
    // A death of the kind (param2) that another effect causes: the death's
    // default record carrying the cause's source and originator. Owned by
    // the caller.
    static CGameEffectDeath* CausedBy(const CGameEffect& cause, int32_t kind);

    // Kinds of death (param2).
    static constexpr int32_t kAcid = 0;
    static constexpr int32_t kBurning = 1;
    static constexpr int32_t kCrushing = 2;
    static constexpr int32_t kNormal = 4;
    static constexpr int32_t kChunked = 8;
    static constexpr int32_t kStone = 16;
    static constexpr int32_t kFrozen = 32;
    static constexpr int32_t kStoneShatter = 64;
    static constexpr int32_t kFrozenShatter = 128;
    static constexpr int32_t kElectric = 256;
    static constexpr int32_t kDisintegration = 512;
    static constexpr int32_t kGore = 1024;
};

// The imprisonment (211) is in EffectsMovement.h.

// Current derived statistic 186 := param2 while the effect lasts: a party
// member then always dies a normal death.
class CGameEffectNoPermanentDeath : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectNoPermanentDeath)
    static constexpr int32_t kOpcode = 295;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Current derived statistic 202 := param2 while the effect lasts: the
// ability drains do not kill.
class CGameEffectIgnoreDrainDeath : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectIgnoreDrainDeath)
    static constexpr int32_t kOpcode = 367;
    int32_t ApplyEffect(CGameSprite* target) override;
};
