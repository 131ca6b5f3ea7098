/*
 * Moves the view over time, either toward a target or in one of eight directions, by an amount
 * that mostly follows the elapsed ticks. Timed steps are computed in 1/10000 pixel and kept in
 * m_nSmoothX and m_nSmoothY, then reduced to whole pixels and passed through ClampViewPosition.
 * Both kinds of scrolling consume the same last tick, and a valid direction drops the current
 * target.
 */
#include "tarvon/area/CAreaView.h"

#include "pellix/base/PellixClock.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Scroll speeds outside 18 .. 150 read as 36.
int32_t ScrollSpeedSetting(const char* key)
{
    const int32_t value = GetPrivateProfileInt("Game Options", key, 40);
    return value < 18 || value > 150 ? 36 : value;
}

int32_t Sign(int64_t v)
{
    return v >= 1 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

// Reading the time also uses it up: a second call in the same step gets only the ticks since the
// first. The cap of 500 keeps a long gap from becoming one big jump.
uint32_t CAreaView::ElapsedScrollTime()
{
    const uint32_t now = PellixGetTicks();
    // A clock that went back counts as a long pause.
    const uint32_t elapsed = now < m_nLastScrollTick ? 500u : std::min(now - m_nLastScrollTick, 500u);
    m_nLastScrollTick = now;
    return elapsed;
}

void CAreaView::SetScrollDestination(const CPoint& target)
{
    m_scrollTarget = target;
    if (!GetPrivateProfileInt("Graphics", "Show Black Space", 1)) {
        m_scrollTarget.x = std::clamp(m_scrollTarget.x, 0, std::max(m_nAreaWidth, 0));
        m_scrollTarget.y = std::clamp(m_scrollTarget.y, 0, std::max(m_nAreaHeight, 0));
    }
    // Makes the first step count from now and not from whenever the view last scrolled.
    m_nLastScrollTick = PellixGetTicks();
}

// Gives up on a target that the clamp keeps out of reach. Ten steps without movement raise the
// count to 10 and the eleventh drops the target; any movement starts the count over.
void CAreaView::CountStall(const CPoint& before)
{
    if (!(m_viewPosition == before)) {
        m_nStallCount = 0;
        return;
    }
    if (m_nStallCount >= 10) {
        ClearTarget();
        m_nStallCount = 0;
        return;
    }
    ++m_nStallCount;
}

void CAreaView::ScrollTowardTarget(const CPoint& target, int16_t nSpeed)
{
    const int64_t e = ElapsedScrollTime();
    const CPoint before = m_viewPosition;
    // A negative speed covers a fraction of the remaining distance per call, whatever the elapsed
    // time: -4 with 100 pixels left moves 25, then 75 / 4 = 18. Once the quotient is zero on
    // either axis, the view goes straight to the clamped target.
    if (nSpeed < 0) {
        const int32_t k = -nSpeed;
        const int32_t dx = (m_viewPosition.x - target.x) / k, dy = (m_viewPosition.y - target.y) / k;
        if (dx != 0 && dy != 0) {
            SetViewPosition(m_viewPosition.x - dx, m_viewPosition.y - dy, true);
            CountStall(before);
        } else {
            int32_t x = target.x, y = target.y;
            ClampViewPosition(x, y, m_viewRect);
            m_viewPosition = CPoint(x, y);
            m_bViewMoved = 1;
            ClearTarget();
        }
        return;
    }
    if (nSpeed == 0) {
        SetViewPosition(target.x, target.y, true);
        ClearTarget();
        return;
    }
    const int64_t s = nSpeed;
    // Step sizes in 1/10000 pixel. Speed 36 over 50 ticks gives 36 pixels for X, 27 for Y and 18
    // for Yd; a diagonal step uses Y across and Yd down.
    const int64_t X = s * e * 10000 / 50, Y = s * e * 7500 / 50, Yd = s * e * 5000 / 50;
    int64_t sx = m_nSmoothX, sy = m_nSmoothY;
    const int64_t rx = int64_t(target.x) * 10000 - sx, ry = int64_t(target.y) * 10000 - sy;
    // With both axes within one step, the view lands on the target instead of passing it.
    if (std::llabs(ry) <= Y && std::llabs(rx) <= X) {
        m_nSmoothX = target.x * 10000;
        m_nSmoothY = target.y * 10000;
        int32_t x = target.x, y = target.y;
        ClampViewPosition(x, y, m_viewRect);
        m_viewPosition = CPoint(x, y);
        m_bViewMoved = 1;
        ClearTarget();
        return;
    }
    if (rx <= X && rx >= -X) {
        sx = int64_t(target.x) * 10000;
        sy += Sign(ry) * Y;
    } else if (-Y <= ry && ry <= 6) {
        sy = int64_t(target.y) * 10000;
        sx += Sign(rx) * X;
    } else {
        sx += Sign(rx) * Y;
        sy += Sign(ry) * Yd;
    }
    m_nSmoothX = int32_t(sx);
    m_nSmoothY = int32_t(sy);
    // Only the pixel copy is clamped and truncated. The smooth position keeps its fraction, so
    // speed 18 over 2 ticks adds 7200 units, less than a pixel, and still makes progress over
    // several calls.
    int32_t x = int32_t(sx / 10000), y = int32_t(sy / 10000);
    ClampViewPosition(x, y, m_viewRect);
    m_viewPosition = CPoint(x, y);
    m_bViewMoved = 1;
    CountStall(before);
}

// Directions run clockwise from 1 (up) to 8 (up and left). The tick is consumed before the range
// check, so calls without a valid direction keep it current and the next real one does not jump.
void CAreaView::ScrollInDirection(int32_t nDirection)
{
    const int64_t e = ElapsedScrollTime();
    if (nDirection < 1 || nDirection > 8)
        return;
    const bool keys = m_pArea && m_pArea->m_nViewMovement;
    const float option = float(ScrollSpeedSetting(keys ? "Keyboard Scroll Speed" : "Mouse Scroll Speed"));
    const int32_t virtualHeight = VidVirtualHeight();
    const float ratio = virtualHeight > 0 ? float(VidDrawableHeight()) / float(virtualHeight) : 1.0f;
    // At the maximum zoom the divisor is 1; one unit below it the divisor is 2 and the speed
    // halves.
    const int64_t f = int64_t(option * ratio / (GetMaxZoom() + 1.0f - m_fZoom));
    ClearTarget();
    int64_t sx = int64_t(m_viewPosition.x) * 10000, sy = int64_t(m_viewPosition.y) * 10000;
    const int64_t F = e * f * 10000 / 50, D = e * f * 7500 / 50, G = e * f * 5000 / 50;
    switch (nDirection) {
    case 1: sy -= D; break;
    case 2: sx += D; sy -= G; break;
    case 3: sx += F; break;
    case 4: sx += D; sy += G; break;
    case 5: sy += D; break;
    case 6: sx -= D; sy += G; break;
    case 7: sx -= F; break;
    case 8: sx -= D; sy -= G; break;
    default: break;
    }
    m_nSmoothX = int32_t(sx);
    m_nSmoothY = int32_t(sy);
    int32_t x = int32_t(sx / 10000), y = int32_t(sy / 10000);
    ClampViewPosition(x, y, m_viewRect);
    m_viewPosition = CPoint(x, y);
    m_bViewMoved = 1;
}
