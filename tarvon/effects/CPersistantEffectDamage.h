#pragma once
// The timed persistent effects: poison, disease, regeneration and the
// repeating effect file. Each counts ticks into seconds and, per second,
// hits by its schedule (mode 0: one a second while the amount lasts; 2: the
// hit amount a second; 3: the hit amount every period seconds). The bodies
// are in CPersistantEffectDamage.cpp.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/effects/CPersistantEffect.h"

class CGameEffect;

// Whether another creature has stopped time and this one is not immune.
bool PersistentTimeStoppedFor(CGameSprite* creature);

class CPersistantEffectDamage : public CPersistantEffect {
public:
    static constexpr int16_t kModeCount = 0;
    static constexpr int16_t kModeEverySecond = 2;
    static constexpr int16_t kModePeriodic = 3;

    explicit CPersistantEffectDamage(uint16_t kind) : CPersistantEffect(kind) {}
    void TakePassCount(int32_t passCount) override { m_tickCount = passCount; }
    // In mode 2 the hit amount shrinks by the factor and the mode becomes 3;
    // otherwise the amount shrinks; the period grows by it. A factor of 0
    // leaves 1 and period 0.
    void Slow(int32_t factor) override;
    // Sets mode, amount, hit amount and period from the owning effect's
    // param2 row (0 to 4); other rows keep the constructed values.
    void SetSchedule(int16_t param2, int32_t param1, int32_t param3, int32_t hitPoints, bool withPercentRow);
    void Update(CGameSprite* creature, int32_t elapsed) override;

    int16_t m_period = 1;
    int16_t m_phase = 0;
    int32_t m_tickCount = 0;
    int16_t m_mode = 0;
    int16_t m_amount = -1;
    int16_t m_hitAmount = 1;
    int32_t m_remaining = 0;

protected:
    void CopyFieldsTo(CPersistantEffectDamage& copy) const;
    // The kind's clock, set by its constructor (read on every tick of every
    // creature, so plain fields rather than calls): whether cut-scenes stop
    // it, the ticks counted per step and the most seconds one step runs.
    bool m_bSkipsCutScenes = true;
    int32_t m_ticksPerStep = 1;
    int32_t m_mostSeconds = 1000;
    // Runs `seconds` seconds of the kind's work.
    virtual void RunSeconds(CGameSprite* creature, int32_t seconds) = 0;
    // One second of the common schedule: the size of the hit due, 0 for
    // none; sets the finished flag when the amount is spent.
    int32_t NextHit();
};

class CPersistantEffectPoison : public CPersistantEffectDamage {
public:
    CPersistantEffectPoison() : CPersistantEffectDamage(kKindPoison) { m_ticksPerStep = 2; }
    CPersistantEffect* Copy() const override;

protected:
    void RunSeconds(CGameSprite* creature, int32_t seconds) override;
};

class CPersistantEffectDisease : public CPersistantEffectDamage {
public:
    CPersistantEffectDisease() : CPersistantEffectDamage(kKindDisease) {}
    CPersistantEffect* Copy() const override;
    CResRef m_spell;

protected:
    void RunSeconds(CGameSprite* creature, int32_t seconds) override;
};

class CPersistantEffectRegeneration : public CPersistantEffectDamage {
public:
    CPersistantEffectRegeneration() : CPersistantEffectDamage(kKindRegeneration) { m_bSkipsCutScenes = false; }
    CPersistantEffect* Copy() const override;

protected:
    void RunSeconds(CGameSprite* creature, int32_t seconds) override;
};

// Keeps by value what it needs of the effect that made it, so a removal of
// that effect in mid-pass leaves it nothing to touch.
class CPersistantEffectApplyEffect : public CPersistantEffectDamage {
public:
    CPersistantEffectApplyEffect() : CPersistantEffectDamage(kKindApplyEffect) { m_mostSeconds = 100; }
    CPersistantEffect* Copy() const override;
    void TakeOwner(const CGameEffect& owner);
    CResRef m_file;
    CPoint m_source{-1, -1};
    CPoint m_target{-1, -1};
    int32_t m_sourceId = -1;
    int32_t m_originatorId = -1;

protected:
    void RunSeconds(CGameSprite* creature, int32_t seconds) override;
};
