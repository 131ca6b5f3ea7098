/*
 * Feeds made-up finger events to the recognizer and reads back the gesture events it puts on the
 * SDL queue. The clock is frozen and moves only when a test advances it, so hold times, gaps and
 * speeds are exact. Gestures empties the queue into texts, which each test compares as one ordered
 * list.
 */
#include "pellix/app/GestureRecognizer.h"

#include "pellix/base/PellixClock.h"
#include "pellix/platform/PlatformGestures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PellixFreezeTicks(5000);
        m_recognizer.SetWindowSize(1000, 500);
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        PellixUnfreezeTicks();
    }

    // Feeds a finger event at window pixels (x, y).
    void Finger(uint32_t type, int64_t finger, float x, float y)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x / 1000.0f;
        // SDL gives finger positions as fractions of the window, so these divisors must match the
        // size passed to SetWindowSize.
        event.tfinger.y = y / 500.0f;
        m_recognizer.Observe(event);
    }
    void Tap(float x, float y, uint32_t hold = 50)
    {
        Finger(SDL_FINGERDOWN, 1, x, y);
        PellixAdvanceTicks(hold);
        Finger(SDL_FINGERUP, 1, x, y);
    }

    // The gesture events queued so far, as "type x,y" texts (pinch: value).
    std::vector<std::string> Gestures()
    {
        std::vector<std::string> texts;
        SDL_Event event;
        // Takes events off the queue, limited to the gesture types, so a second call returns only
        // newer ones.
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, kGesturePinch, kGesturePanEnd) == 1) {
            char text[64];
            if (event.type == kGesturePinch) {
                std::snprintf(text, sizeof(text), "pinch %.2f", GetGesturePinch(event).value);
            } else {
                GesturePoint p = GetGesturePoint(event);
                std::snprintf(text, sizeof(text), "%x %.0f,%.0f", event.type, p.x, p.y);
            }
            texts.push_back(text);
        }
        return texts;
    }

    CGestureRecognizer m_recognizer;
};

TEST_F(CGestureRecognizerTest, TapsDoubleTapsAndLongPress)
{
    Tap(100, 200);
    PellixAdvanceTicks(100);
    // A double tap: about 7 pixels away after 100 ms. The later pairs fail by time (400 ms) or by
    // distance (40 pixels).
    Tap(105, 195);
    PellixAdvanceTicks(100);
    // Late and far second taps are taps of their own.
    Tap(300, 300);
    PellixAdvanceTicks(400);
    Tap(300, 300);
    PellixAdvanceTicks(100);
    Tap(340, 300);
    PellixAdvanceTicks(1000);
    Tap(50, 60, 600);
    EXPECT_EQ(Gestures(), (std::vector<std::string>{"805 100,200", "806 105,195", "805 300,300", "805 300,300",
                                                    "805 340,300", "807 50,60"}));
}

TEST_F(CGestureRecognizerTest, PanReportsSteadyMovesThenEndVelocity)
{
    Finger(SDL_FINGERDOWN, 1, 100, 100);
    Finger(SDL_FINGERMOTION, 1, 105, 100);  // still within the slop
    PellixAdvanceTicks(10);
    // The first report is measured from the touch point, 120 - 100 = 20, so the 5 pixels inside
    // the slop are not lost.
    Finger(SDL_FINGERMOTION, 1, 120, 100);
    PellixAdvanceTicks(20);
    Finger(SDL_FINGERMOTION, 1, 130, 90);
    PellixAdvanceTicks(600);
    // Velocity comes from the last move, 10 pixels in 20 ms = 500 a second; the 600 ms rest does
    // not lower it.
    Finger(SDL_FINGERUP, 1, 130, 90);
    // A pan is never also a tap or a long press.
    EXPECT_EQ(Gestures(), (std::vector<std::string>{"804 20,0", "804 10,-10", "808 500,-500"}));
}

TEST_F(CGestureRecognizerTest, TwoFingersPinch)
{
    Finger(SDL_FINGERDOWN, 1, 100, 100);
    Finger(SDL_FINGERDOWN, 2, 200, 100);
    // The value is 2 minus the new distance over the previous one: 2 - 200/100 = 0, then 2 -
    // 100/200 = 1.5.
    Finger(SDL_FINGERMOTION, 2, 300, 100);  // spread to twice the distance
    Finger(SDL_FINGERMOTION, 1, 200, 100);  // back to the same: 100 of 200
    Finger(SDL_FINGERUP, 1, 200, 100);
    Finger(SDL_FINGERUP, 2, 300, 100);
    EXPECT_EQ(Gestures(), (std::vector<std::string>{"pinch 0.00", "pinch 1.50"}));
}

} // namespace
