#pragma once
// The colour ranges and colour effects that effects put on a creature, kept
// in its statistics so that the animation can be given them again and other
// machines can be sent them.

#include "tarvon/actions/CImmunitiesLists.h"

#include <cstdint>

class CGameSprite;

struct CColorRange {
    uint8_t m_location = 0;  // 0-6, or 16, 32 or 48 more for further layers
    uint8_t m_color = 0;
    static constexpr uint32_t kImageSize = 2;
};

struct CColorEffect {
    uint8_t m_kind = 0;      // 1 solid glow; further kinds by the colour effects
    uint8_t m_location = 0;
    uint32_t m_color = 0;    // 0xRRGGBB
    uint32_t m_parameter = 0; // only its low byte reaches the animation
    static constexpr uint32_t kImageSize = 12;
};

class CColorRanges : public COwnedRecordList<CColorRange> {
public:
    void Add(uint8_t location, uint8_t color) { AddTail(new CColorRange{location, color}); }
    // The 2-byte image of each entry; 0 and no buffer for an empty list,
    // else a new[] buffer the caller frees.
    uint32_t Marshal(uint8_t** out) const;
    // Appends one entry per whole 2 bytes.
    void Unmarshal(const uint8_t* buffer, uint32_t length);
    // Gives the creature's animation its own seven colours back, then each
    // entry's colour at its location.
    void Apply(CGameSprite* creature) const;
};

class CColorEffects : public COwnedRecordList<CColorEffect> {
public:
    uint32_t Marshal(uint8_t** out) const;
    void Unmarshal(const uint8_t* buffer, uint32_t length);
    // Clears the animation's colour effects, then sets each entry's.
    void Apply(CGameSprite* creature) const;
};
