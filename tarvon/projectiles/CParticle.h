#pragma once
// A particle of a visual effect, as far as the display draws it: where it is
// and where it was on the previous update (world positions in 1/1024 units:
// x and y on the ground, z the height above it), its colour and the trail of
// positions it left behind.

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
    enum { kRenderLine = 0, kRenderDots = 1, kRenderLargeDots = 2 };
    static constexpr int kMaxTrail = 8;
    // Motion bit 0: falls at the constant speed held in the gravity field.
    static constexpr uint16_t kConstantFall = 0x1;
    enum { kMoving = 0, kLanded = 1, kFinished = 2 };

    CParticle() { m_pos.z = -1; }
    CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t colour, int16_t trail,
              int32_t gravity, uint16_t motion);

    // One step: kMoving while in the air, kLanded while the trail on the
    // ground shrinks, kFinished when it is done (or its lifetime ran out).
    // The position before a moving step becomes the previous one.
    int Update();

    // The current position becomes the previous one and the newest trail
    // position; the oldest trail position drops off when the trail is full.
    void MoveTo(const CParticlePosition& position);

    // Kind 0: one clipped line from the previous to the current position in
    // the colour word as it is. Kinds 1 and 2: an opaque dot at the current
    // position and at each trail position inside the clip (kind 2 asks for
    // larger points). Positions become (x, 3y/4 - z) in whole units, minus
    // the offset.
    bool Render(CVidDisplay& display, CPoint offset, const CRect& clip, int kind) const;

    // A world position on the screen, before the offset.
    static CPoint ScreenPoint(const CParticlePosition& position);

    CParticlePosition m_pos;
    CParticlePosition m_posPrevious;
    CParticlePosition m_vel;
    uint16_t m_nAge = 0;
    int16_t m_nTrail = 0;
    int16_t m_nStartTick = 0;
    uint16_t m_nMotion = 2;
    int32_t m_nLifetime = 2147483647;
    int32_t m_nGravity = 1024;
    // Colour word: red in bits 0-7, alpha in bits 24-31.
    uint32_t m_color = 0xFFFFFFFFu;
    // Newest first.
    CParticlePosition m_trail[kMaxTrail];
    int32_t m_nTrailLength = 0;
};
