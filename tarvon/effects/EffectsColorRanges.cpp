// Colour gradients, glows, tints, lights and pulses on a creature's
// animation, recorded in the statistics being built so that other machines
// and a rebuilt animation get them again; translucency and dither.
//
// Each pass undoes what the last one left (the reset flags set here), so a
// continuous colour effect writes its change again every pass and one that
// has ended leaves the plain colours behind.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CPersistantEffectLook.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/effects/StatisticScheme.h"

#include <algorithm>

namespace ColorLocations {

uint8_t At(int index) { return uint8_t((index / 7) * 16 + index % 7); }

uint8_t Remap(uint8_t location, int32_t sourceSlot)
{
    static constexpr int32_t kShieldSlot = 9;
    if (sourceSlot == kShieldSlot && (location & 0xF0) == 0x10)
        return uint8_t(0x20 | (location & 0x0F));
    return location;
}

} // namespace ColorLocations

namespace {

constexpr uint8_t kColorKindTint = 0;
constexpr uint8_t kColorKindGlow = 1;
constexpr uint8_t kColorKindLight = 2;
constexpr uint8_t kColorKindFadingGlow = 3;
constexpr int32_t kColorStatTranslucency = 60;
constexpr int32_t kColorStatDither = 61;
constexpr int32_t kColorFileOffsetTranslucency = 0x7E;

// param1 shifted right by 8 bits, keeping the sign: its bytes 1 to 3 become
// the colour's bytes 0 to 2.
uint32_t ColorEffectValueOf(int32_t param1) { return uint32_t(param1 >> 8); }

// One colour effect on the animation and in the statistics' list: every
// location when `all`, else the (remapped) location given; the location
// used is returned.
uint8_t PutColorEffectOnLocations(CGameEffect& effect, CGameSprite& target, uint8_t kind, bool all, uint8_t location,
                       uint8_t period)
{
    const uint32_t color = ColorEffectValueOf(effect.m_effectAmount);
    target.m_bColorsChanged = 1;
    CColorEffects& list = target.m_derivedStats.m_colorEffects;
    if (all) {
        if (target.m_pAnimation != nullptr)
            target.m_pAnimation->SetColorEffectAll(kind, color, period);
        for (int i = 0; i < ColorLocations::kCount; ++i)
            list.AddTail(new CColorEffect{kind, ColorLocations::At(i), color, period});
        return location;
    }
    location = ColorLocations::Remap(location, effect.m_slotNum);
    if (target.m_pAnimation != nullptr)
        target.m_pAnimation->SetColorEffect(kind, location, color, period);
    list.AddTail(new CColorEffect{kind, location, color, period});
    return location;
}

// The pulse companion: the colour of param1, rising from black (glow) or
// falling from the colour (fading glow) over two periods.
void StartColorPulseCompanion(const CGameEffect& effect, CGameSprite& target, uint8_t kind)
{
    target.m_bColorsChanged = 1;
    auto* pulse = new CPersistantEffectColorEffect();
    pulse->m_period = int16_t(std::max<int32_t>(1, effect.m_dWFlags >> 16));
    pulse->m_bClearWhenFinished = 1;
    pulse->m_colorKind = kind;
    for (int channel = 0; channel < 3; ++channel) {
        pulse->m_target[channel] = uint8_t(uint32_t(effect.m_effectAmount) >> (8 * (channel + 1)));
        pulse->m_current[channel] = kind == kColorKindFadingGlow ? pulse->m_target[channel] : 0;
    }
    target.m_persistantEffects.AddTail(pulse);
}

} // namespace

int32_t CGameEffectColorChange::ApplyEffect(CGameSprite* target)
{
    const auto gradient = uint8_t(m_effectAmount & 0xFF);
    target->m_bColorRangesChanged = 1;
    CColorRanges& list = target->m_derivedStats.m_colorRanges;
    if (m_dWFlags == ColorLocations::kAll) {
        if (target->m_pAnimation != nullptr)
            target->m_pAnimation->SetColorRanges(gradient);
        for (int i = 0; i < ColorLocations::kCount; ++i)
            list.Add(ColorLocations::At(i), gradient);
        return 1;
    }
    const uint8_t location = ColorLocations::Remap(uint8_t(m_dWFlags & 0xFF), m_slotNum);
    list.Add(location, gradient);
    if (target->m_pAnimation != nullptr)
        target->m_pAnimation->SetColorRange(location, gradient);
    return 1;
}

int32_t CGameEffectColorGlowSolid::ApplyEffect(CGameSprite* target)
{
    PutColorEffectOnLocations(*this, *target, kColorKindGlow, m_dWFlags == ColorLocations::kAll, uint8_t(m_dWFlags & 0xFF), 1);
    return 1;
}

void CGameEffectColorGlowSolid::OnRemove(CGameSprite* target) { target->m_bColorsChanged = 1; }

int32_t CGameEffectColorGlowPulse::ApplyEffect(CGameSprite* target)
{
    // A period of 0 would never step: it pulses every tick instead.
    const auto period = uint8_t(std::max<int32_t>(1, (m_dWFlags >> 16) & 0xFF));
    PutColorEffectOnLocations(*this, *target, kColorKindGlow, (m_dWFlags & 0xFFFF) == ColorLocations::kAll, uint8_t(m_dWFlags & 0xFF),
                   period);
    return 1;
}

int32_t CGameEffectColorTintSolid::ApplyEffect(CGameSprite* target)
{
    const bool all = m_dWFlags == ColorLocations::kAll;
    const uint8_t used = PutColorEffectOnLocations(*this, *target, kColorKindTint, all, uint8_t(m_dWFlags & 0xFF), 1);
    if (!all)
        m_dWFlags = used;
    return 1;
}

int32_t CGameEffectColorLightSolid::ApplyEffect(CGameSprite* target)
{
    const bool all = m_dWFlags == ColorLocations::kAll;
    const uint8_t used = PutColorEffectOnLocations(*this, *target, kColorKindLight, all, uint8_t(m_dWFlags & 0xFF), 1);
    if (!all)
        m_dWFlags = used;
    return 1;
}

int32_t CGameEffectSingleColorPulseAll::ApplyEffect(CGameSprite* target)
{
    StartColorPulseCompanion(*this, *target, kColorKindGlow);
    m_done = 1;
    return 1;
}

int32_t CGameEffectColorGlowDissipate::ApplyEffect(CGameSprite* target)
{
    StartColorPulseCompanion(*this, *target, kColorKindFadingGlow);
    m_done = 1;
    return 1;
}

int32_t CGameEffectTranslucent::ApplyEffect(CGameSprite* target)
{
    const auto value = uint8_t(m_effectAmount & 0xFF);
    if (m_dWFlags == 0) {
        StatisticScheme::SetStat(target->m_derivedStats, kColorStatTranslucency, value);
        if (m_durationType == kTimingPermanent) {
            StatisticScheme::SetBaseByte(*target, kColorFileOffsetTranslucency, value);
            m_done = 1;
        }
        return 1;
    }
    auto* fade = new CPersistantEffectFadeEffect();
    fade->m_value = int16_t(target->m_baseStats.m_translucency);
    fade->m_direction = uint16_t(m_dWFlags);
    fade->m_stepPerTick = int16_t(m_effectAmount);
    target->m_persistantEffects.AddTail(fade);
    m_done = 1;
    return 1;
}

int32_t CGameEffectDither::ApplyEffect(CGameSprite* target)
{
    StatisticScheme::SetStat(target->m_derivedStats, kColorStatDither, 1);
    return 1;
}
