#pragma once
// The circle state a creature carries for itself (the marker others hold
// while they target it) and for its walk's destination: whether anybody
// holds it, two flash countdowns, and the colour worked out once per update
// from the creature's side, selection, speech and the time stop.

#include <cstdint>

class CGameSprite;

class CMarker {
public:
    // Mode 0 holds, 1 releases; any other mode only reads. The result is
    // whether the marker is now plain (nobody holds it).
    uint8_t ChangeHold(int32_t mode);
    void UpdateColor(CGameSprite& creature);

    // The colour of the side and selection alone, before speech, time stop
    // and blinking.
    static uint32_t SideColor(const CGameSprite& creature);
    // The ellipse of the radii around a screen point in the marker's
    // colour (pulsing arcs while it pulses), through the display's
    // brightness and contrast.
    void Render(int32_t x, int32_t y, int32_t rx, int32_t ry) const;

    uint8_t m_bUnmarked = 1;
    uint16_t m_nHolders = 0;
    uint8_t m_nOrderFlash = 0;
    uint8_t m_nTargetFlash = 0;
    uint32_t m_rgbColor = 0;
    uint8_t m_bPulse = 0;
};
