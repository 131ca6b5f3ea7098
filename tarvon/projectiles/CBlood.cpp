#include "tarvon/projectiles/CBlood.h"

#include <algorithm>
#include <cmath>

namespace {

// The display's largest frame, centred on the spray.
constexpr int32_t kHalfFrame = 256;
// Drops start at most this share of the body high and rise at most at this
// speed (pixels a tick) under a gravity of one pixel a tick squared.
constexpr double kTopShare = 0.8;
constexpr double kFastestRise = 8000.0 / 1024.0;

} // namespace

CBlood::CBlood(CGameArea* area, int32_t x, int32_t y, int32_t centreHeight, int32_t direction, uint16_t kind,
               int32_t bodyHeight)
    : m_area(area), m_x(x), m_y(y), m_z(centreHeight), m_direction(int16_t(direction)), m_kind(kind),
      m_bodyHeight(bodyHeight)
{
    m_bounds = CRect(std::max(0, x - kHalfFrame), std::max(0, y - centreHeight - kHalfFrame), x + kHalfFrame,
                     y - centreHeight + kHalfFrame);
    m_drawKind = 2;
    const double top = kTopShare * std::max(0, bodyHeight);
    const double fall = kFastestRise + std::sqrt(kFastestRise * kFastestRise + 2.0 * top);
    m_nLifetime = int16_t(std::min(std::ceil(fall), 32767.0));
}

int32_t CBlood::Update()
{
    if (m_tick < m_nLifetime)
        ++m_tick;
    return m_tick < m_nLifetime ? 1 : 0;
}
