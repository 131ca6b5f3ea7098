#pragma once
// The drawable image base: a palette and the colour state every realisation
// reads (tint, lighten and brighten colours, three sets of timed colour
// effects and the range-effect flags).

#include "pellix/video/CVidColorPalette.h"

#include <cstdint>

// Drawing flags: one word passed with every image draw.
enum : uint32_t {
    VIDFLAG_ENTRY0_TRANSPARENT = 0x1,
    VIDFLAG_CALLER_ALPHA = 0x2,
    VIDFLAG_SHADOW_HALF = 0x4,
    VIDFLAG_ADDITIVE = 0x8,
    VIDFLAG_MIRROR_X = 0x10,
    VIDFLAG_MIRROR_Y = 0x20,
    VIDFLAG_DECODE_ONLY = 0x40,
    VIDFLAG_WRITE_TRANSPARENT = 0x100,
    VIDFLAG_MODULATE = 0x200,
    VIDFLAG_BORDER = 0x4000,
    VIDFLAG_STRETCH = 0x8000,
    VIDFLAG_GLOBAL_TINT = 0x10000,
    VIDFLAG_IMAGE_TINT = 0x20000,
    VIDFLAG_LIGHTEN = 0x40000,
    VIDFLAG_GREYSCALE = 0x80000,
    VIDFLAG_BRIGHTEN = 0x200000,
    VIDFLAG_FIX_KEY_ONLY = 0x400000,
    VIDFLAG_NO_FIXED = 0x800000,
    VIDFLAG_KEEP_COLOR = 0x1000000,
    VIDFLAG_SEPIA = 0x2000000,
    VIDFLAG_KEEP_ALPHA = 0x4000000,
    VIDFLAG_NEAREST = 0x8000000,
};

// Effect sets in order.
enum { VID_EFFECT_MULTIPLY = 0, VID_EFFECT_LIGHTEN = 1, VID_EFFECT_BRIGHTEN = 2 };

struct CVidColorEffect {
    bool set = false;      // a colour is held
    uint32_t color = 0;    // RGB, red in bits 0-7
};

class CVidImage {
public:
    CVidImage() = default;
    CVidImage(const CVidImage&) = delete;
    CVidImage& operator=(const CVidImage&) = delete;

    uint32_t GetTintColor() const { return m_rgbTintColor; }
    void SetTintColor(uint32_t rgb) { m_rgbTintColor = rgb; }

    // Kinds: 0 multiply, 2 brighten, 1 and 3 lighten; others are ignored.
    void SetColorEffect(int kind, uint32_t rgb, uint8_t period);
    void SetRangeColorEffect(int kind, int range, uint32_t rgb, uint8_t period);
    // The same colour effect on all seven ranges (a pulse writes every
    // range of every cell on each tick).
    void SetAllRangesColorEffect(int kind, uint32_t rgb, uint8_t period);
    void ClearColorEffects();
    void ClearRangeColorEffects(int range);
    void SetRangeEffectFlag(int range) { m_rangeEffectFlags |= uint8_t(1u << range); }
    void ClearRangeEffectFlag(int range) { m_rangeEffectFlags &= uint8_t(~(1u << range)); }

    CVidColorPalette m_palette;
    uint32_t m_rgbTintColor = 0xFFFFFF;
    uint32_t m_rgbLightenColor = 0;
    uint32_t m_rgbBrightenColor = 0x080808;
    // [set][slot]: slot 0 the whole image, slot r colour range r. The colour
    // lives in place, so setting an effect never allocates on the draw path.
    CVidColorEffect m_effects[3][7];
    uint8_t m_effectPeriods[3][7] = {};
    uint8_t m_rangeEffectFlags = 0;
};
