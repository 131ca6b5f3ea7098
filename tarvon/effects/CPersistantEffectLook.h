#pragma once
// The persistent effects that change how a creature looks, kept in its own
// list until they finish: burning and electrical deaths that flash darker
// and darker, colour pulses that rise and fall, and fades of translucency.
// The bodies are in CPersistantEffectLook.cpp.

#include "pellix/base/CResRef.h"
#include "tarvon/effects/CPersistantEffect.h"

class CPersistantEffectBurningDeath : public CPersistantEffect {
public:
    CPersistantEffectBurningDeath() : CPersistantEffect(kKindBurningDeath) {}
    void Update(CGameSprite* creature, int32_t elapsed) override;
    int32_t m_nSteps = 0;
    uint8_t m_brightness = 255;
    uint8_t m_brightnessStep = 0;

protected:
    virtual const char* Sound() const = 0;
    virtual int32_t VisualFamily() const = 0;
};

class CPersistantEffectFireDeath : public CPersistantEffectBurningDeath {
protected:
    const char* Sound() const override { return "FIRE"; }
    int32_t VisualFamily() const override { return 1; }
};

class CPersistantEffectElectricDeath : public CPersistantEffectBurningDeath {
protected:
    const char* Sound() const override { return "ELEC2"; }
    int32_t VisualFamily() const override { return 2; }
};

// Kinds 1 and 2 rise for a period and fall for the next; 0 and 3 fall first.
class CPersistantEffectColorEffect : public CPersistantEffect {
public:
    CPersistantEffectColorEffect() : CPersistantEffect(kKindColor) {}
    void Update(CGameSprite* creature, int32_t elapsed) override;
    int16_t m_period = 0;
    int32_t m_nSteps = 0;
    uint32_t m_bClearWhenFinished = 0;
    uint8_t m_target[3] = {};
    uint8_t m_current[3] = {};
    uint8_t m_step[3] = {};
    uint8_t m_colorKind = 0;
};

// Direction 2 rises towards 255; any other falls towards 0.
class CPersistantEffectFadeEffect : public CPersistantEffect {
public:
    static constexpr uint16_t kRising = 2;
    CPersistantEffectFadeEffect() : CPersistantEffect(kKindColor) {}
    void Update(CGameSprite* creature, int32_t elapsed) override;
    int16_t m_value = 0;
    uint16_t m_direction = 0;
    int16_t m_stepPerTick = 0;
};
