#pragma once
// The circle state a creature carries for itself (the marker others hold
// while they target it) and for its walk's destination: whether anybody
// holds it, two flash countdowns, and the colour worked out once per update
// from the creature's side, selection, speech and the time stop. Drawn as a
// plain ellipse or ring while nobody holds it, as arcs or brackets when
// held.

#include "pellix/base/CRect.h"

#include <cstdint>

class CAreaView;
class CGameSprite;

class CMarker {
public:
    // Corner brackets of the classic look: centre, outer and inner radii,
    // and the pulse phase with its three-quarter share for the y axis.
    struct CBrackets {
        int32_t m_x = 0;
        int32_t m_y = 0;
        int16_t m_outerX = 0;
        int16_t m_outerY = 0;
        int16_t m_innerX = 0;
        int16_t m_innerY = 0;
        int16_t m_phase = 0;
        int16_t m_phaseY = 0;
    };

    CMarker() = default;
    // A marker born held (the destination circle, always marked).
    CMarker(uint8_t unmarked, uint16_t holders) : m_bUnmarked(unmarked), m_nHolders(holders) {}

    // Mode 0 holds, 1 releases; any other mode only reads. The result is
    // whether the marker is now plain (nobody holds it).
    uint8_t ChangeHold(int32_t mode);
    void UpdateColor(CGameSprite& creature);

    // The colour of the side and selection alone, before speech, time stop
    // and blinking.
    static uint32_t SideColor(const CGameSprite& creature);
    // The circle under the creature, marked for this one drawing when it is
    // the controllable creature under the pointer. Nothing for an ellipse
    // of radius 0 or a creature whose summoning is disabled.
    void Render(CGameSprite& creature);
    // The shape around a world position of the view, in the style the
    // holders give.
    void DrawShape(const CAreaView& view, const CPoint& position, int32_t rx, int32_t ry);

    uint8_t m_bUnmarked = 1;
    uint16_t m_nHolders = 0;
    uint8_t m_nOrderFlash = 0;
    uint8_t m_nTargetFlash = 0;
    uint32_t m_rgbColor = 0;
    CBrackets m_brackets;
    uint8_t m_bPulse = 0;
};
