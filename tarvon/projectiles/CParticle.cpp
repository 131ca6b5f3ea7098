/*
 * Moves and draws one particle held in fixed point. Update settles the height first: a particle
 * still above the ground then advances, ages and stores its new fall speed, while one at height 0
 * stays put and uses up one trail point a call. Render works from the same fields, since age and
 * trail bound how many points it traces back from the current position. The return value of Update
 * is the signal to the owner, as nothing here frees the particle.
 */
#include "tarvon/projectiles/CParticle.h"

#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"

#include <algorithm>
#include <climits>

namespace {

// Kind 2's point sizes for sizes 1 to 5.
constexpr float kPointSizes[5] = {1.0f, 1.0f, 2.0f, 2.0f, 3.0f};

// Positions wrap rather than overflow: a particle flung past the edge of
// the number range is off every screen anyway.
int32_t Add(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

int32_t Sub(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

// Height and fall speed saturate where the ground coordinates wrap, since a wrapped height could
// turn a fall into a jump to the top of the range.
int32_t Clamp(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

CParticle::CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t colour,
                     int16_t trail, int32_t gravity, uint16_t motion)
    : m_nTrail(trail), m_color(colour), m_nMotion(motion), m_pos{x, y, z}, m_vel{vx, vy, vz}, m_nGravity(gravity)
{
}

CParticle::CParticle(const CParticle& other)
    : m_nAge(other.m_nAge), m_nTrail(other.m_nTrail), m_nStartTick(other.m_nStartTick), m_color(other.m_color),
      m_nMotion(other.m_nMotion), m_nLifetime(other.m_nLifetime), m_reserved(0), m_pos(other.m_pos),
      m_vel(other.m_vel), m_nGravity(other.m_nGravity)
{
}

CParticle& CParticle::operator=(const CParticle& other)
{
    m_nAge = other.m_nAge;
    m_nTrail = other.m_nTrail;
    m_nStartTick = other.m_nStartTick;
    m_color = other.m_color;
    m_nMotion = other.m_nMotion;
    m_nLifetime = other.m_nLifetime;
    m_reserved = 0;
    m_pos = other.m_pos;
    m_vel = other.m_vel;
    m_nGravity = other.m_nGravity;
    return *this;
}

int CParticle::Update()
{
    const int32_t lifetime = m_nLifetime;
    // The value before the decrement is the one tested, so a lifetime of 2 gives two steps and the
    // third call finishes. By then the field holds -1, so a further call would move the particle
    // again. A negative lifetime sets no limit; the guard stops the countdown from overflowing.
    if (lifetime != INT32_MIN)
        m_nLifetime = lifetime - 1;
    if (lifetime == 0)
        return kFinished;
    int32_t z;
    int32_t vz;
    if (m_nMotion & kConstantFall) {
        z = Clamp(std::max<int64_t>(0, int64_t(m_pos.z) - m_nGravity));
        // This 0 is stored as the vertical speed, so the line Render draws for such a particle has
        // no height difference.
        vz = 0;
    } else {
        // Speed changes before height: from z 5000 and speed 2048 under gravity 1024, the step
        // uses 1024 and ends at 6024.
        vz = Clamp(int64_t(m_vel.z) - m_nGravity);
        z = Clamp(std::max<int64_t>(0, int64_t(m_pos.z) + vz));
    }
    m_pos.z = z;
    if (z >= 1) {
        ++m_nAge;
        m_pos.x = Add(m_pos.x, m_vel.x);
        m_pos.y = Add(m_pos.y, m_vel.y);
        m_vel.z = vz;
        return kMoving;
    }
    if (m_nTrail != 0) {
        --m_nTrail;
        return kLanded;
    }
    return kFinished;
}

CPoint CParticle::ScreenPoint(const CParticlePosition& p)
{
    // Arithmetic shifts throughout: a division would round a point just above
    // the top or left of the world toward 0 and draw it a pixel off.
    const int64_t x = int64_t(p.x) >> 10;
    // Widened because 3 * y can pass 32 bits. A ground y of 409600 becomes 307200 and then pixel
    // 300; a height of 10240 lifts it to 290.
    const int64_t y = (((3 * int64_t(p.y)) >> 2) - int64_t(p.z)) >> 10;
    return CPoint{int32_t(x), int32_t(y)};
}

bool CParticle::Render(CVidDisplay& display, CPoint origin, const CRect& clip, int kind, int size) const
{
    if (kind == kRenderLine) {
        const CPoint now = ScreenPoint(m_pos) - origin;
        const CParticlePosition back{Sub(m_pos.x, m_vel.x), Sub(m_pos.y, m_vel.y), Sub(m_pos.z, m_vel.z)};
        const CPoint before = ScreenPoint(back) - origin;
        return display.DrawLine(before.x, before.y, now.x, now.y, clip, m_color);
    }
    if (kind != kRenderDots && kind != kRenderSizedDots)
        return false;
    if (kind == kRenderSizedDots)
        DrawPointSize(size >= 1 && size <= 5 ? kPointSizes[size - 1] : 1.0f);
    // The age keeps a young particle from showing a trail longer than its flight: age 2 with trail
    // 5 gives three points.
    const int count = std::min<int>(int16_t(m_nAge), m_nTrail) + 1;
    DrawDisable(GL_TEXTURE_2D);
    DrawDisable(GL_BLEND);
    DrawColor(m_color | 0xFF000000u);
    DrawBegin(DRAW_POINTS);
    // The trail is traced back along the path of a particle falling under a
    // gravity of 1024, whatever this one's own.
    CParticlePosition at = m_pos;
    int32_t w = m_vel.z;
    for (int i = 0; i < count; ++i) {
        const CPoint p = ScreenPoint(at) - origin;
        if (p.x >= clip.left && p.x < clip.right && p.y >= clip.top && p.y < clip.bottom)
            DrawVertex(int16_t(p.x), int16_t(p.y));
        at.x = Sub(at.x, m_vel.x);
        at.y = Sub(at.y, m_vel.y);
        at.z = Sub(at.z, w);
        // Going back in time the upward speed was greater: from z 5000 at speed -2048 the points
        // lie at 7048, then 8072.
        w = Add(w, 1024);
    }
    DrawEnd();
    return true;
}
