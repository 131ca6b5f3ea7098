/*
 * Follows up to two fingers through down, motion and up events and pushes the gesture they amount
 * to. A press starts as a possible tap, becomes a pan once it moves far enough, and becomes a
 * pinch when a second finger lands. What the release means depends on the state the earlier events
 * left, so events must arrive in order. The last tap outlives its press, so that the next one can
 * be matched against it.
 */
#include "pellix/app/GestureRecognizer.h"

#include "pellix/base/PellixClock.h"
#include "pellix/platform/PlatformGestures.h"

#include <SDL.h>

#include <cmath>

namespace {

float Distance(float ax, float ay, float bx, float by)
{
    return std::hypot(ax - bx, ay - by);
}

} // namespace

void CGestureRecognizer::SetWindowSize(int width, int height)
{
    // A zero or negative size is ignored and the last usable one kept, since positions are
    // multiplied by it.
    if (width > 0 && height > 0) {
        m_fWidth = float(width);
        m_fHeight = float(height);
    }
}

void CGestureRecognizer::Reset()
{
    // Assigning a fresh object would also bring back the default 1024 by 768, so the window size
    // is carried over.
    float width = m_fWidth, height = m_fHeight;
    *this = CGestureRecognizer();
    m_fWidth = width;
    m_fHeight = height;
}

void CGestureRecognizer::Observe(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_FINGERDOWN:
        FingerDown(event.tfinger.fingerId, event.tfinger.x * m_fWidth, event.tfinger.y * m_fHeight);
        break;
    case SDL_FINGERMOTION:
        FingerMotion(event.tfinger.fingerId, event.tfinger.x * m_fWidth, event.tfinger.y * m_fHeight);
        break;
    case SDL_FINGERUP:
        FingerUp(event.tfinger.fingerId, event.tfinger.x * m_fWidth, event.tfinger.y * m_fHeight);
        break;
    default:
        break;
    }
}

float CGestureRecognizer::PinchDistance() const
{
    return Distance(m_touches[0].x, m_touches[0].y, m_touches[1].x, m_touches[1].y);
}

void CGestureRecognizer::FingerDown(int64_t finger, float x, float y)
{
    // A third finger gets no slot, so its later motion and release match nothing and are dropped.
    if (m_nTouchCount >= 2)
        return;
    if (m_nTouchCount == 0) {
        m_fStartX = m_fLastX = x;
        m_fStartY = m_fLastY = y;
        m_nStartTime = m_nLastMoveTime = PellixGetTicks();
        m_fVelocityX = m_fVelocityY = 0;
        m_bPanning = false;
        m_bCancelled = false;
    }
    Touch& touch = m_touches[m_nTouchCount++];
    touch.finger = finger;
    touch.down = true;
    touch.x = x;
    touch.y = y;
    if (m_nTouchCount == 2) {
        // A second finger turns the press into a pinch: no tap, no pan end.
        m_bPinching = true;
        m_bPanning = false;
        m_bCancelled = true;
        m_fPinchDistance = PinchDistance();
    }
}

void CGestureRecognizer::FingerMotion(int64_t finger, float x, float y)
{
    Touch* touch = nullptr;
    for (int i = 0; i < m_nTouchCount; ++i)
        if (m_touches[i].finger == finger)
            touch = &m_touches[i];
    if (!touch)
        return;
    touch->x = x;
    touch->y = y;

    if (m_bPinching) {
        if (m_nTouchCount < 2)
            return;
        float distance = PinchDistance();
        if (m_fPinchDistance > 0.0f && distance > 0.0f) {
            // The factor is relative to the previous motion, not to the pinch's start, and falls
            // as the fingers spread: 100 to 110 pixels gives 0.9, 100 to 90 gives 1.1.
            PushGesturePinchEvent(2.0f - distance / m_fPinchDistance);
            m_fPinchDistance = distance;
        }
        return;
    }
    if (m_bCancelled)
        return;
    // Measured from the press point. The last position is not moved while below the threshold, so
    // the first pan event carries the whole distance so far.
    if (!m_bPanning && Distance(m_fStartX, m_fStartY, x, y) <= kPanThreshold)
        return;
    m_bPanning = true;
    uint32_t now = PellixGetTicks();
    float dx = x - m_fLastX, dy = y - m_fLastY;
    PushGesturePointEvent(kGesturePan, dx, dy);
    uint32_t elapsed = now - m_nLastMoveTime;
    // Two motions within one tick keep the earlier velocity and avoid dividing by zero. Velocity
    // is in pixels per second: 5 pixels in 10 ms gives 500.
    if (elapsed > 0) {
        m_fVelocityX = dx * 1000.0f / float(elapsed);
        m_fVelocityY = dy * 1000.0f / float(elapsed);
    }
    m_fLastX = x;
    m_fLastY = y;
    m_nLastMoveTime = now;
}

void CGestureRecognizer::FingerUp(int64_t finger, float x, float y)
{
    int index = -1;
    for (int i = 0; i < m_nTouchCount; ++i)
        if (m_touches[i].finger == finger)
            index = i;
    if (index < 0)
        return;
    // The remaining finger moves to slot 0, because the next finger down is written at the count's
    // index.
    if (index == 0 && m_nTouchCount == 2)
        m_touches[0] = m_touches[1];
    --m_nTouchCount;

    // The pinch lasts until both fingers are up, so the one left behind neither pans nor taps.
    if (m_bPinching) {
        if (m_nTouchCount == 0)
            m_bPinching = false;
        return;
    }
    if (m_bPanning) {
        m_bPanning = false;
        PushGesturePointEvent(kGesturePanEnd, m_fVelocityX, m_fVelocityY);
        return;
    }
    if (m_bCancelled)
        return;
    uint32_t now = PellixGetTicks();
    // A long press is reported on release, not while the finger is held, and it breaks a
    // double-tap sequence.
    if (now - m_nStartTime >= kLongPressTime) {
        m_bHaveTap = false;
        PushGesturePointEvent(kGestureLongPress, x, y);
        return;
    }
    // The first tap has already been sent as a plain tap. Forgetting it here makes a third quick
    // tap start a new sequence.
    if (m_bHaveTap && now - m_nTapTime <= kDoubleTapTime && Distance(m_fTapX, m_fTapY, x, y) <= kDoubleTapDistance) {
        m_bHaveTap = false;
        PushGesturePointEvent(kGestureDoubleTap, x, y);
        return;
    }
    m_bHaveTap = true;
    m_fTapX = x;
    m_fTapY = y;
    m_nTapTime = now;
    PushGesturePointEvent(kGestureTap, x, y);
}
