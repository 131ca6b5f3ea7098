#include "tarvon/projectiles/CParticle.h"

#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"

#include <algorithm>

namespace {
constexpr float kLargeDotSize = 2.0f;

// Clip rectangles of particles include their right and bottom edges, as
// line clipping does.
bool Inside(CPoint p, const CRect& clip)
{
    return p.x >= clip.left && p.x <= clip.right && p.y >= clip.top && p.y <= clip.bottom;
}
}

CParticle::CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t colour,
                     int16_t trail, int32_t gravity, uint16_t motion)
    : m_nTrail(trail), m_nMotion(motion), m_nGravity(gravity)
{
    m_color = colour;
    m_pos = {x, y, z};
    m_posPrevious = m_pos;
    m_vel = {vx, vy, vz};
}

int CParticle::Update()
{
    if (m_nLifetime-- == 0)
        return kFinished;
    int32_t z;
    int32_t vz;
    if (m_nMotion & kConstantFall) {
        z = std::max(0, m_pos.z - m_nGravity);
        vz = 0;
    } else {
        vz = m_vel.z - m_nGravity;
        z = std::max(0, m_pos.z + vz);
    }
    m_posPrevious = m_pos;
    m_pos.z = z;
    if (z >= 1) {
        ++m_nAge;
        m_pos.x += m_vel.x;
        m_pos.y += m_vel.y;
        m_vel.z = vz;
        return kMoving;
    }
    if (m_nTrail != 0) {
        --m_nTrail;
        return kLanded;
    }
    return kFinished;
}

void CParticle::MoveTo(const CParticlePosition& position)
{
    const int kept = m_nTrailLength < kMaxTrail ? m_nTrailLength : kMaxTrail - 1;
    for (int i = kept; i > 0; --i)
        m_trail[i] = m_trail[i - 1];
    m_trail[0] = m_pos;
    m_nTrailLength = kept + 1;
    m_posPrevious = m_pos;
    m_pos = position;
}

CPoint CParticle::ScreenPoint(const CParticlePosition& p)
{
    // Whole units by flooring, so heights above the top edge stay negative.
    const int64_t x = int64_t(p.x) >> 10;
    const int64_t y = (int64_t(p.y) * 3 / 4 - int64_t(p.z)) >> 10;
    return CPoint{int32_t(x), int32_t(y)};
}

bool CParticle::Render(CVidDisplay& display, CPoint offset, const CRect& clip, int kind) const
{
    const CPoint now = ScreenPoint(m_pos) - offset;
    if (kind == kRenderLine) {
        const CPoint before = ScreenPoint(m_posPrevious) - offset;
        return display.DrawLine(before.x, before.y, now.x, now.y, clip, m_color);
    }
    if (kind == kRenderLargeDots)
        DrawPointSize(kLargeDotSize);
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(m_color | 0xFF000000u);
    DrawBegin(DRAW_POINTS);
    if (Inside(now, clip))
        DrawVertex(int16_t(now.x), int16_t(now.y));
    for (int i = 0; i < m_nTrailLength && i < kMaxTrail; ++i) {
        const CPoint dot = ScreenPoint(m_trail[i]) - offset;
        if (Inside(dot, clip))
            DrawVertex(int16_t(dot.x), int16_t(dot.y));
    }
    DrawEnd();
    return true;
}
