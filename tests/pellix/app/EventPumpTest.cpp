// Drives the pump with synthetic events on the platform queue and checks the
// calls that reach a recording screen.

#include "tests/support/AppTestSupport.h"
#include "pellix/res/CResPVR.h"
#include "tools/datakit/PvrtcWriter.h"
#include "tools/datakit/PvrzWriter.h"

#include "pellix/app/FrameLoop.h"
#include "pellix/platform/PlatformGestures.h"
#include "pellix/settings/PellixSettings.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include <cstring>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test queues SDL events, drains them with Pump, and compares the texts m_screen recorded
// with the calls it expects, in order. Nothing reaches the screen before a pump, so events pushed
// together are handled in one pass.
class EventPumpTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_app = std::make_unique<TestPellix>();
        // m_app holds this same object, so a test that changes its flags or sizes changes what the
        // next pump works with.
        m_display = new FakeDisplay();
        m_app->m_pDisplay = m_display;
        m_app->SelectEngine(&m_screen);
        // Drops whatever selecting the screen recorded, so that a test compares only calls caused
        // by its own events.
        m_screen.m_calls.clear();
    }
    void TearDown() override
    {
        // The application goes while m_screen still exists. Left to the fixture's destructor,
        // members would be destroyed in reverse order, m_screen before m_app.
        m_app.reset();
        AppTest::TearDown();
    }

    // SDL copies the event into its queue, so the caller's variable may be changed or pushed
    // again. A result of 1 means queued; 0 would mean that an event filter took it.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    static void PushButton(uint32_t type, uint8_t button, int x, int y)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    static void PushKey(uint32_t type, SDL_Keycode key, uint16_t modifiers = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        Push(event);
    }
    static void PushWindow(uint8_t windowEvent, int data1 = 0, int data2 = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        event.window.data1 = data1;
        event.window.data2 = data2;
        Push(event);
    }
    // Lets time pass for click timing, which is counted in updates and not in milliseconds. The
    // per-update calls are then removed from the record, while input calls already there stay.
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            m_app->Update();
        std::erase_if(m_screen.m_calls, [](const std::string& c) { return c == "UpdateTimers" || c == "OnUpdate"; });
    }
    // A false result means that the run goes on. A quit request that the application declines must
    // return false too.
    void Pump() { EXPECT_FALSE(m_app->PumpEvents()); }

    std::unique_ptr<TestPellix> m_app;
    FakeDisplay* m_display = nullptr;
    RecordingWarp m_screen;
};

TEST_F(EventPumpTest, PressesAreSingleOrDoubleClicksByTimeAndDistance)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    Pump();
    Updates(10);
    // A double click: 7 across and 8 up are both within 16 / 2 = 8, and 10 updates are fewer than
    // 16.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 107, 92);
    Pump();
    Updates(3);
    // Same point and only 3 updates later, yet expected as a single press. A double click uses up
    // the remembered press, so three quick presses never give two double clicks.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 107, 92);
    // The right button keeps its own record.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 107, 92);
    Pump();
    Updates(10);
    // 9 > 16 / 2: too far for a double click.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 116, 92);
    Pump();
    Updates(16);
    // Too late: 16 updates reach the double-click time.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 116, 92);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 116, 92);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6);
    // Button 4 is neither left, middle nor right, and the expected list has no call for it.
    PushButton(SDL_MOUSEBUTTONDOWN, 4, 5, 6);
    Pump();
    EXPECT_THAT(m_screen.m_calls,
                ElementsAre("OnLeftButtonDown 100,100", "OnLeftDoubleClick 107,92", "OnLeftButtonDown 107,92",
                            "OnRightButtonDown 107,92", "OnLeftButtonDown 116,92", "OnLeftButtonDown 116,92",
                            "OnLeftButtonUp 116,92", "OnMiddleButtonDown 5,6"));
}

TEST_F(EventPumpTest, PointerCoordinatesScaleByPixelFactorThenToVirtualScreen)
{
    // The axes scale separately. Width halves (1200 to 600) and height stays (800 to 800), so y
    // takes only the pixel factor: 33 * 1.5 gives 49 and 3 * 1.5 gives 4. The motion's x is 11 *
    // 1.5 = 16, halved to 8.
    m_display->m_fPixelScale = 1.5f;
    m_display->m_nRealWidth = 1200;
    m_display->m_nVirtualWidth = 600;
    m_display->m_nRealHeight = 800;
    m_display->m_nVirtualHeight = 800;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 101, 33);
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 11;
    motion.motion.y = 3;
    Push(motion);
    Push(motion);  // the same point again is not sent
    Pump();
    // 101 * 1.5 = 151 (truncated), halved by the virtual width: 75.
    EXPECT_THAT(m_screen.m_calls, ElementsAre("OnLeftButtonDown 75,49", "OnMouseMove 8,4"));
}

// A press moves the remembered pointer to its point even without a motion
// before it, so that what asks where the pointer is sees the press point;
// a motion to that same point then sends nothing.
TEST_F(EventPumpTest, APressWithoutMotionMovesTheRememberedPointer)
{
    // A known start that differs from the press point, so the check below can pass only if the
    // press itself moved it.
    m_app->m_lastMousePoint = CPoint(0, 0);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 300, 200);
    Pump();
    EXPECT_EQ(m_app->m_lastMousePoint, CPoint(300, 200));
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 200;
    Push(motion);
    Pump();
    EXPECT_THAT(m_screen.m_calls, ElementsAre("OnRightButtonDown 300,200"));

    // A screen that takes no pointer motion keeps no pointer position.
    RecordingWarp quiet;
    quiet.m_bWantsAll = false;
    m_app->SelectEngine(&quiet);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6);
    Pump();
    EXPECT_EQ(m_app->m_lastMousePoint, CPoint(300, 200));
}

TEST_F(EventPumpTest, BaseScreenWantsNoInput)
{
    CWarp plain;
    m_app->SelectEngine(&plain);
    RecordingWarp quiet;
    quiet.m_bWantsAll = false;
    m_app->SelectEngine(&quiet);
    // Selecting the screen may have recorded calls; the list must be empty before the input is
    // pushed.
    quiet.m_calls.clear();
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1);
    SDL_Event wheel;
    SDL_zero(wheel);
    wheel.type = SDL_MOUSEWHEEL;
    Push(wheel);
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT);
    Pump();
    EXPECT_THAT(quiet.m_calls, IsEmpty());

    // The recording screen was told to refuse input, so these answers come from the plain CWarp,
    // to check the defaults a screen inherits when it overrides nothing.
    for (bool answer : {plain.WantsCtrlKey(), plain.WantsShiftKey(), plain.WantsAltKey(), plain.WantsCapsLock(),
                        plain.WantsMouseMove(), plain.WantsMouseWheel(), plain.HitTestLeftButton(),
                        plain.HitTestMiddleButton(), plain.HitTestRightButton()})
        EXPECT_FALSE(answer);
    EXPECT_EQ(plain.GetKeyRepeatEntries(), nullptr);
}

TEST_F(EventPumpTest, KeyRepeatFiresByDelayAndRate)
{
    struct Case {
        uint8_t rate;
        std::vector<int> fires;  // 1-based key-down events that fire
    };
    // The first press fires, the count then waits for the delay of 4, and after that the rate sets
    // the spacing: 1 fires on every event, 2 on every second one (4, 6, 8), and 0 never again
    // after the fourth.
    for (const Case& c : {Case{1, {1, 4, 5, 6, 7, 8}}, Case{0, {1, 4}}, Case{2, {1, 4, 6, 8}}}) {
        m_screen.m_nKeys = 1;
        // A new entry for each case also starts its repeat count afresh; a count carried over
        // would shift the first firing.
        m_screen.m_keys[0] = CKeyRepeatEntry('x', 4, 1);
        m_screen.m_keys[0].m_nRate = c.rate;  // 0 given to the constructor means the default
        m_screen.m_calls.clear();
        std::vector<int> fired;
        for (int n = 1; n <= 8; ++n) {
            PushKey(SDL_KEYDOWN, 'x');
            // One pump per event ties a recorded call to its number n.
            Pump();
            if (!m_screen.m_calls.empty())
                fired.push_back(n);
            m_screen.m_calls.clear();
        }
        EXPECT_EQ(fired, c.fires) << int(c.rate);
    }
}

TEST_F(EventPumpTest, OtherKeysResetTheCountAndKeyUpReportsAndResets)
{
    m_screen.m_nKeys = 2;
    m_screen.m_keys[0] = CKeyRepeatEntry('a', 4, 1);
    m_screen.m_keys[1] = CKeyRepeatEntry(SDLK_ESCAPE, 4, 1);
    PushKey(SDL_KEYDOWN, 'a');
    // The second 'a' is below the delay of 4 and fires nothing. Escape then resets the count of
    // 'a', so the next 'a' fires at once as a first press.
    PushKey(SDL_KEYDOWN, 'a');
    PushKey(SDL_KEYDOWN, SDLK_AC_BACK);  // the back key arrives as Escape
    PushKey(SDL_KEYDOWN, 'a');
    PushKey(SDL_KEYUP, 'a');
    // 'z' is not in the screen's key table, so its release is not reported.
    PushKey(SDL_KEYUP, 'z');
    Pump();
    EXPECT_THAT(m_screen.m_calls, ElementsAre("OnKeyDown 97", "OnKeyDown 27", "OnKeyDown 97", "OnKeyUp 97"));
    EXPECT_EQ(m_screen.m_keys[0].m_nRepeatCount, 0);
    EXPECT_EQ(m_screen.m_keys[1].m_nRepeatCount, 0);
}

TEST_F(EventPumpTest, ModifiersAndSystemShortcuts)
{
    m_screen.m_nKeys = 1;
    m_screen.m_keys[0] = CKeyRepeatEntry(SDLK_RETURN, 4, 1);
    // Left and right modifier keys share one call, whose argument is 1 for down and 0 for up.
    PushKey(SDL_KEYDOWN, SDLK_RSHIFT);
    PushKey(SDL_KEYUP, SDLK_LCTRL);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);  // dropped
    // This fires as a first press, which shows that the dropped Alt+Return did not advance the
    // repeat count: a second counted press would still be waiting for the delay of 4.
    PushKey(SDL_KEYDOWN, SDLK_RETURN);
    Pump();
    EXPECT_THAT(m_screen.m_calls, ElementsAre("OnShiftKey 1", "OnCtrlKey 0", "OnKeyDown 13"));

    // Command-q asks to quit (the test application declines).
    PushKey(SDL_KEYDOWN, 'q', KMOD_LGUI);
    Pump();
    // Queued for the next pump, which takes only what was there before it.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    Pump();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
}

TEST_F(EventPumpTest, WindowEventsWriteSettingsAndFocusSetsVolume)
{
    // Static so that the lambda below can reach it without a capture. It outlives the test, hence
    // the clear.
    static std::vector<int> volumes;
    volumes.clear();
    PellixGetAppServices().setMasterVolume = [](int volume) { volumes.push_back(volume); };
    // Stands for a press that has just happened. The events below must bring it to 16, the
    // double-click limit, so that a press made before them cannot pair with one made after.
    m_app->m_buttons[kPellixButtonLeft].m_nFramesSincePress = 0;
    PushWindow(SDL_WINDOWEVENT_MOVED, 40, 50);
    PushWindow(SDL_WINDOWEVENT_RESIZED, 1280, 720);
    PushWindow(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindow(SDL_WINDOWEVENT_LEAVE);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_EXPOSED);
    Pump();
    EXPECT_STREQ(GetPrivateProfileValue("Window", "x"), "40");
    EXPECT_STREQ(GetPrivateProfileValue("Window", "y"), "50");
    EXPECT_STREQ(GetPrivateProfileValue("Window", "w"), "1280");
    EXPECT_STREQ(GetPrivateProfileValue("Window", "h"), "720");
    EXPECT_STREQ(GetPrivateProfileValue("Window", "Maximized"), "1");
    EXPECT_EQ(m_app->m_bMouseInWindow, 0);
    // Losing focus mutes with 0, and gaining it sets 100.
    EXPECT_THAT(volumes, ElementsAre(0, 100));
    EXPECT_EQ(m_app->m_buttons[kPellixButtonLeft].m_nFramesSincePress, 16u);
    EXPECT_THAT(m_screen.m_calls, ElementsAre("OnWindowResized 1280x720", "PrepareRender"));

    // A maximised window keeps its remembered size.
    m_display->m_flags = SDL_WINDOW_MAXIMIZED;
    PushWindow(SDL_WINDOWEVENT_RESIZED, 1920, 1080);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    PushWindow(SDL_WINDOWEVENT_ENTER);
    Pump();
    EXPECT_STREQ(GetPrivateProfileValue("Window", "w"), "1280");
    EXPECT_STREQ(GetPrivateProfileValue("Window", "Maximized"), "0");
    EXPECT_EQ(m_app->m_bMouseInWindow, 1);
}

TEST_F(EventPumpTest, DoubleTapDropsQueuedPressesAndLongPressIsARightClick)
{
    SDL_Event tap;
    // Gesture points are floats and are truncated, not rounded: 30.7 becomes 30 here, and 9.9
    // becomes 9 for the long press.
    MakeGesturePointEvent(tap, kGestureDoubleTap, 30.7f, 40.2f);
    Push(tap);
    // SDL can turn a touch into mouse events as well, so this press belongs to the same tap.
    // Handling it would add a click after the double click. The release further on is still
    // delivered.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40);
    SDL_Event finger;
    SDL_zero(finger);
    finger.type = SDL_FINGERDOWN;
    Push(finger);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40);
    SDL_Event press;
    // The long press is expected as a release, a full left click and then a full right click, all
    // at its own point. The leading release ends a left press that may still be held.
    MakeGesturePointEvent(press, kGestureLongPress, 9.9f, 8.0f);
    Push(press);
    Pump();
    EXPECT_THAT(m_screen.m_calls,
                ElementsAre("OnLeftDoubleClick 30,40", "OnLeftButtonUp 30,40", "OnLeftButtonUp 9,8",
                            "OnLeftButtonDown 9,8", "OnLeftButtonUp 9,8", "OnRightButtonDown 9,8",
                            "OnRightButtonUp 9,8"));
}

TEST_F(EventPumpTest, PreFilterTakesEventsFirst)
{
    // The filter takes the press, so OnLeftButtonDown must be missing from the record while text
    // and wheel events still pass.
    m_screen.m_filterType = SDL_MOUSEBUTTONDOWN;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2);
    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "hé");
    Push(text);
    SDL_Event wheel;
    SDL_zero(wheel);
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    Push(wheel);
    Pump();
    EXPECT_THAT(m_screen.m_calls, ElementsAre("OnTextInput hé", "OnMouseWheel 0 1 3 0"));
}

// Uploads and drawing after a reset are tested on a real context with the
// started game application (TarvonStartupTest).
TEST_F(EventPumpTest, LowMemoryAndDeviceResetReleaseGraphics)
{
    std::vector<std::string> log;
    // Both screens write to one log under their own prefix, which makes the order between them
    // visible.
    RecordingWarp a(&log, "a."), b(&log, "b.");
    m_app->RegisterEngine(&a);
    m_app->RegisterEngine(&b);
    const std::string pvrz = datakit::WritePvrz({3, 8, 8, "", datakit::WritePvrtc(2, 2, std::vector<datakit::PvrtcBlock>(4))});
    CResPVR pages[2];
    // Refills the page list before each event, since the event before it emptied the list. The
    // count of 2 makes sure that the later check for 0 proves a release.
    auto listPages = [&] {
        for (CResPVR& page : pages) {
            page.SetData(const_cast<char*>(pvrz.data()), int(pvrz.size()), false, true);
            page.GetTexture();
        }
        ASSERT_EQ(CResPVR::GetListCount(), 2);
    };
    SDL_Event event;
    SDL_zero(event);
    // Both events empty the page list, but only low memory is announced to the screens: after both
    // rounds the log holds one call for each registered screen, in the order of registration.
    for (uint32_t type : {uint32_t(SDL_APP_LOWMEMORY), uint32_t(SDL_RENDER_DEVICE_RESET)}) {
        listPages();
        event.type = type;
        Push(event);
        Pump();
        EXPECT_EQ(CResPVR::GetListCount(), 0) << type;
    }
    EXPECT_THAT(log, ElementsAre("a.OnLowMemory", "b.OnLowMemory"));
}

TEST_F(EventPumpTest, ShiftPrintScreenCallsScreenshotFunctionWithBalancedStack)
{
    auto pressPrint = [&] {
        PushKey(SDL_KEYUP, SDLK_PRINTSCREEN, KMOD_LSHIFT);
        Pump();
    };
    // A marker left on the Lua stack: every press must leave the top at 1, whether the function is
    // missing, succeeds or raises an error.
    lua_pushinteger(L, 7);
    pressPrint();
    EXPECT_EQ(lua_gettop(L), 1);

    ASSERT_EQ(luaL_dostring(L, "shots = 0 function loc_screenshot() shots = shots + 1 end"), LUA_OK);
    pressPrint();
    EXPECT_EQ(lua_gettop(L), 1);
    lua_getglobal(L, "shots");
    // One, not two: the press before the definition had no function to call.
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);

    // Level 0 keeps Lua from putting a source position before the message, so the log text can be
    // matched exactly.
    ASSERT_EQ(luaL_dostring(L, "function loc_screenshot() error('no disk', 0) end"), LUA_OK);
    LogCapture capture;
    pressPrint();
    EXPECT_TRUE(capture.Contains("Error [no disk]"));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
}

TEST_F(EventPumpTest, MinimisedWindowGetsNoEventsAndNoTick)
{
    m_display->m_flags = SDL_WINDOW_MINIMIZED;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 3);
    FrameCallback();
    EXPECT_THAT(m_screen.m_calls, IsEmpty());
    EXPECT_EQ(m_app->m_nUpdateCount, 0);
    // The press stays queued while the window is minimised, and is delivered by the first frame
    // after that.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN), 1);

    m_display->m_flags = 0;
    FrameCallback();
    EXPECT_EQ(m_app->m_nUpdateCount, 1);
    // Input comes before the frame's update, so the press is the first entry. The update's own
    // calls follow it, since Updates does not filter them here.
    EXPECT_EQ(m_screen.m_calls.front(), "OnLeftButtonDown 3,3");
}

using EventPumpDeathTest = EventPumpTest;

TEST_F(EventPumpDeathTest, QuitEndsTheRunOnlyWhenTheApplicationAgrees)
{
    // In this style the child process runs the test again from its start, including the declined
    // quit above, before it reaches the exit statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    Push(quit);
    Pump();  // declined

    m_app->m_nQuitAnswer = 1;
    // The statement runs in a child process, so the exit leaves this process alone. Were
    // PumpEvents to return, the check would fail.
    EXPECT_EXIT(
        {
            Push(quit);
            m_app->PumpEvents();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SDL_Event request;
            SDL_zero(request);
            request.type = 0x8001;
            Push(request);
            m_app->PumpEvents();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
