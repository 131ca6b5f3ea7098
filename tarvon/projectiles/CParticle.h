#pragma once
// A small fixed-point point mass: blood drops, sparks, rain and snow. It flies
// over the ground with a height (positions in 1/1024 pixel, the ground y held
// at 4/3 of its screen scale), falls under gravity or at a constant speed,
// lands, lets its trail shrink away and then reports that it is finished.
// Its owner steps it, draws it and deletes it.

#include "pellix/base/CRect.h"

#include <cstdint>

class CVidDisplay;

struct CParticlePosition {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

class CParticle {
public:
    enum { kRenderLine = 0, kRenderDots = 1, kRenderSizedDots = 2 };
    // Motion bit 0: falls at the constant speed held in the gravity field.
    static constexpr uint16_t kConstantFall = 0x1;
    enum { kMoving = 0, kLanded = 1, kFinished = 2 };
    static constexpr int32_t kNoLimit = 2147483647;

    CParticle() = default;
    CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t colour, int16_t trail,
              int32_t gravity, uint16_t motion);
    // A copy never carries the reserved byte.
    CParticle(const CParticle& other);
    CParticle& operator=(const CParticle& other);

    // One step: kMoving while in the air, kLanded while the trail on the
    // ground shrinks, kFinished when it is done (or its lifetime ran out).
    int Update();

    // Kind 0: a line from one step back (x - vx, y - vy, z - vz) to here in the
    // colour word as it is (its owner gives the alpha). Kind 1: opaque points
    // here and along the trail, traced back as if under a gravity of 1024. The
    // third kind, 2, is the same after asking for a point size of 1, 1, 2, 2 or
    // 3 for sizes 1 to 5. Only points with left <= x < right and top <= y <
    // bottom of the clip are drawn. False when nothing could be drawn.
    bool Render(CVidDisplay& display, CPoint origin, const CRect& clip, int kind, int size) const;

    // A position on the screen before the view origin is taken off: the
    // ground y at three quarters, the height subtracted before the shift.
    static CPoint ScreenPoint(const CParticlePosition& position);

    uint16_t m_nAge = 0;
    int16_t m_nTrail = 0;
    // The owner's tick from which a staggered particle is stepped and drawn.
    int16_t m_nStartTick = 0;
    // 0x00BBGGRR; a line takes the whole word as its colour with alpha.
    uint32_t m_color = 0;
    uint16_t m_nMotion = 2;
    int32_t m_nLifetime = kNoLimit;
    uint8_t m_reserved = 0;
    CParticlePosition m_pos{0, 0, -1};
    CParticlePosition m_vel;
    int32_t m_nGravity = 1024;
};
