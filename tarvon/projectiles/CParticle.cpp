#include "tarvon/projectiles/CParticle.h"

#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"

namespace {
constexpr float kLargeDotSize = 2.0f;

// Clip rectangles of particles include their right and bottom edges, as
// line clipping does.
bool Inside(CPoint p, const CRect& clip)
{
    return p.x >= clip.left && p.x <= clip.right && p.y >= clip.top && p.y <= clip.bottom;
}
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
