/*
 * Keeps an image's colour effects in a table of three sets by seven slots: the kind picks the set,
 * the range picks the slot, and a kind or range outside the table changes nothing.
 */
#include "pellix/video/CVidImage.h"

namespace {
// Kind 0 multiply, 2 brighten, 1 and 3 lighten; -1 for anything else.
int SetOfKind(int kind)
{
    switch (kind) {
    case 0: return VID_EFFECT_MULTIPLY;
    case 1:
    case 3: return VID_EFFECT_LIGHTEN;
    case 2: return VID_EFFECT_BRIGHTEN;
    default: return -1;
    }
}
}

void CVidImage::SetColorEffect(int kind, uint32_t rgb, uint8_t period)
{
    SetRangeColorEffect(kind, 0, rgb, period);
}

void CVidImage::SetRangeColorEffect(int kind, int range, uint32_t rgb, uint8_t period)
{
    const int set = SetOfKind(kind);
    if (set < 0 || range < 0 || range > 6)
        return;
    m_effects[set][range] = CVidColorEffect{true, rgb};
    m_effectPeriods[set][range] = period;
}

void CVidImage::SetAllRangesColorEffect(int kind, uint32_t rgb, uint8_t period)
{
    const int set = SetOfKind(kind);
    if (set < 0)
        return;
    for (int range = 0; range < 7; ++range) {
        m_effects[set][range] = CVidColorEffect{true, rgb};
        m_effectPeriods[set][range] = period;
    }
}

// Empties slot 0 of each set, the one SetColorEffect writes; effects held on ranges 1 to 6 stay
// until ClearRangeColorEffects is called for them.
void CVidImage::ClearColorEffects()
{
    for (int set = 0; set < 3; ++set) {
        m_effects[set][0] = CVidColorEffect{};
        m_effectPeriods[set][0] = 0;
    }
}

void CVidImage::ClearRangeColorEffects(int range)
{
    if (range < 0 || range > 6)
        return;
    // Drops the range's colour in all three sets; the period bytes are not touched here.
    for (auto& set : m_effects)
        set[range] = CVidColorEffect{};
}
