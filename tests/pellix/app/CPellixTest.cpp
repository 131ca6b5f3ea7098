/*
 * Drives the application object one call at a time, from construction and screen switches through
 * updates, drawing and whole ticks to its shutdown. Screens that record their calls share a log
 * with the other parts, because the order of the calls is what has to hold. Time moves only where
 * a test or a service moves it, which makes rates and measured parts exact. Settings, the Lua
 * state, the clock and the texture hooks lie outside the application object, so tests set them
 * back where a later start would see them.
 */
#include "tests/support/AppTestSupport.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/app/FrameRate.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include <memory>
#include <vector>

using ::testing::ElementsAre;

namespace {

using CPellixTest = AppTest;

TEST_F(CPellixTest, InputDefaultsFollowFrameRateAndKeyboardSettings)
{
    struct Case {
        unsigned rate;
        uint32_t doubleClick;
    };
    // 0 and rates above 10000 give a zero divisor, which counts as 0.
    for (Case c : {Case{30, 16}, Case{10, 6}, Case{90, 46}, Case{0, 1}, Case{20000, 1}})
        EXPECT_EQ(ComputeDoubleClickTime(c.rate), c.doubleClick) << c.rate;

    TestPellix app;
    // The value for a rate of 30, so that is what an application starts with.
    EXPECT_EQ(app.m_nDoubleClickTime, 16u);
    EXPECT_EQ(app.m_nDoubleClickWidth, 16);
    EXPECT_EQ(app.m_nKeyRepeatDelay, 4u);
    EXPECT_EQ(app.m_nKeyRepeatRate, 1u);
    EXPECT_EQ(app.m_nWheelStep, 3);

    struct KeyCase {
        const char* delay;
        const char* rate;
        uint32_t expectDelay;
        uint32_t expectRate;
    };
    // The delay setting d gives 2 * (d + 1): 0 gives 2, 1 gives 4 and 3 gives 8. For the rate a
    // higher setting gives a smaller number, 31 for 0 and 4 for 9, while -1 gives the 1 an
    // application starts with.
    for (KeyCase c : {KeyCase{"1", "-1", 4, 1}, KeyCase{"3", "9", 8, 4}, KeyCase{"0", "0", 2, 31}}) {
        WritePrivateProfileString("Keyboard", "Repeat Delay", c.delay);
        WritePrivateProfileString("Keyboard", "Repeat Rate", c.rate);
        CPellixKeyRepeatDefaults defaults = ComputeKeyRepeatDefaults();
        EXPECT_EQ(defaults.delay, c.expectDelay) << c.delay;
        EXPECT_EQ(defaults.rate, c.expectRate) << c.rate;
    }
}

TEST_F(CPellixTest, ConstructorWritesSetArgumentsAndExitOnErrorFlag)
{
    // Option names match in any case. --set takes section, key and value. Unlike main's argv the
    // array has no null at its end, so the count alone keeps the last, incomplete --set from
    // reading past it.
    const char* args[] = {"tarvon", "--SET", "Graphics", "Width", "800", "--ExitOnError", "--set", "A", "B"};
    TestPellix app(9, const_cast<char**>(args));
    EXPECT_EQ(g_pPellix, &app);
    // The argument lands in the settings themselves, so whoever reads them later gets it, such as
    // the display made below.
    EXPECT_EQ(GetPrivateProfileInt("Graphics", "Width", 0), 800);
    EXPECT_EQ(app.m_bExitOnError, 1);
    // A --set without three following words writes nothing.
    EXPECT_EQ(GetPrivateProfileValue("A", "B"), nullptr);

    // The display made afterwards takes the width.
    app.CreateDisplay();
    ASSERT_NE(app.GetDisplay(), nullptr);
    EXPECT_EQ(app.GetDisplay()->m_nRealWidth, 800);

    const char* plain[] = {"tarvon", "--set", "Graphics", "Height"};
    TestPellix other(4, const_cast<char**>(plain));
    // Without the option the flag stays 0. The cut --set at the end of this line must do no harm
    // either.
    EXPECT_EQ(other.m_bExitOnError, 0);
}

// The automation hook's setting on the command line puts the application
// on the frame clock before it seeds the random source: two such starts draw
// alike, and the clock moves only by frames.
TEST_F(CPellixTest, AnAutomatedStartRunsOnTheFrameClockWithTheSameSeed)
{
    const char* args[] = {"tarvon", "--set", "Program Options", "Cucumber", "1"};
    std::vector<int> draws[2];
    for (std::vector<int>& drawn : draws) {
        TestPellix app(5, const_cast<char**>(args));
        EXPECT_TRUE(PellixFrameClockRuns());
        // The frame clock starts from the same tick each time, which is what makes the seed and so
        // the draws equal.
        EXPECT_EQ(PellixGetTicks(), 60000u);
        for (int i = 0; i < 4; ++i)
            drawn.push_back(PellixRand());
    }
    EXPECT_EQ(draws[0], draws[1]);
    // The clock is shared by the whole process, so the test takes it in hand again before the
    // ordinary start.
    PellixFreezeTicks(100000);

    // The earlier starts wrote a 1 into the settings; without this the plain start would read it
    // and run automated as well.
    WritePrivateProfileString("Program Options", "Cucumber", "0");
    TestPellix plain;
    EXPECT_FALSE(PellixFrameClockRuns());
}

// Reports its own deletion, so the log shows at which point of a switch the pending list is
// cleared. The list takes over the object made with new.
struct LoggedPending : CObject {
    explicit LoggedPending(std::vector<std::string>* log) : m_pLog(log) {}
    ~LoggedPending() override { m_pLog->push_back("pending deleted"); }
    std::vector<std::string>* m_pLog;
};

TEST_F(CPellixTest, SelectEngineDeactivatesClearsAndActivatesInOrder)
{
    TestPellix app;
    std::vector<std::string> log;
    RecordingWarp first(&log, "first."), second(&log, "second.");
    // A key in the middle of repeating. The switch must reset its count, or the screen would wake
    // up with a key half way to its next repeat.
    second.m_nKeys = 1;
    second.m_keys[0] = CKeyRepeatEntry('a', 4, 1);
    second.m_keys[0].m_nRepeatCount = 3;

    app.SelectEngine(nullptr);
    // Selecting no screen is allowed, and the first real screen after it has no previous one.
    EXPECT_EQ(app.GetActiveEngine(), nullptr);
    app.SelectEngine(&first);
    EXPECT_EQ(first.m_pPreviousEngine, nullptr);
    app.m_pendingList.AddTail(new LoggedPending(&log));
    app.m_buttons[kPellixButtonLeft].m_nFramesSincePress = 2;
    app.SelectEngine(&second);

    EXPECT_THAT(log, ElementsAre("first.OnActivate", "first.OnDeactivate", "pending deleted", "second.OnActivate"));
    EXPECT_TRUE(app.m_pendingList.IsEmpty());
    // The count jumps from 2 to 16, the same number as the default double click time, rather than
    // back to 0 as if the button had just been pressed.
    EXPECT_EQ(app.m_buttons[kPellixButtonLeft].m_nFramesSincePress, 16u);
    EXPECT_EQ(second.m_keys[0].m_nRepeatCount, 0);
    EXPECT_EQ(second.m_pPreviousEngine, &first);
    EXPECT_EQ(app.m_bEngineActive, 1);

    log.clear();
    app.SelectEngine(&second);
    // Selecting the active screen again is not skipped: it is left and entered like another one,
    // and becomes its own previous screen.
    EXPECT_THAT(log, ElementsAre("second.OnDeactivate", "second.OnActivate"));
    EXPECT_EQ(second.m_pPreviousEngine, &second);

    // A screen switching through its own operation reaches the application.
    second.SelectEngine(&first);
    EXPECT_EQ(app.GetActiveEngine(), &first);
}

TEST_F(CPellixTest, UpdateCountsRatesAndRunsActiveScreen)
{
    TestPellix app;
    RecordingWarp screen;
    // Without a screen the update still counts, which is why the total below is 7: this one, five
    // in the loop and one after the second has passed.
    app.Update();
    EXPECT_TRUE(screen.m_calls.empty());
    app.SelectEngine(&screen);
    screen.m_calls.clear();

    // Starts a fresh second, so the update above does not count into the rate.
    app.m_nUpdateRateStamp = PellixGetTicks();
    app.m_nUpdatesThisSecond = 0;
    uint32_t before = app.m_nUpdatesPerSecond;
    for (int i = 0; i < 5; ++i)
        app.Update();
    // The rate is only replaced when the second is over; until then the old value stands.
    EXPECT_EQ(app.m_nUpdatesPerSecond, before);
    PellixAdvanceTicks(1001);
    app.Update();
    // The update that finds the second over is still counted in it: 5 + 1 = 6. Then the counter
    // starts again from 0.
    EXPECT_EQ(app.m_nUpdatesPerSecond, 6u);
    EXPECT_EQ(app.m_nUpdatesThisSecond, 0u);
    EXPECT_EQ(app.m_nUpdateCount, 7);
    // The buttons start at 16 and age by one with each update, with or without a screen.
    EXPECT_EQ(app.m_buttons[kPellixButtonMiddle].m_nFramesSincePress, 16u + 7u);
    EXPECT_THAT(std::vector<std::string>(screen.m_calls.begin(), screen.m_calls.begin() + 2),
                ElementsAre("UpdateTimers", "OnUpdate"));

    // In the middle of a switch nothing reaches a screen.
    screen.m_calls.clear();
    app.m_bEngineActive = 0;
    app.Update();
    app.Render();
    EXPECT_TRUE(screen.m_calls.empty());
}

TEST_F(CPellixTest, StartGraphicsHandsTheBGRAFlagToTheDisplayBeforeItStarts)
{
    struct StartRecorder : FakeDisplay {
        bool Start() override
        {
            // The flag is noted inside Start because that is the moment it has to be there;
            // setting it afterwards would be too late for the display.
            seen = m_vid.m_bBlueFirst;
            return true;
        }
        // Neither flag value, so a Start that was never called cannot pass for a flag of 0.
        int seen = -1;
    };
    for (int flag : {0, 1}) {
        TestPellix app;
        auto* display = new StartRecorder;
        app.m_pDisplay = display;
        app.m_bBGRA = flag;
        ASSERT_TRUE(app.StartGraphicsAndSound());
        EXPECT_EQ(display->seen, flag);
        // Movies convert their frames into the display's layout too.
        EXPECT_EQ(CResWebm::BlueFirstTextures(), flag != 0);
        // The hooks and the movie flag outlive the application, so both are put back before the
        // next pass and the next test.
        ResSetTextureHooks(ResTextureHooks{});
        CResWebm::SetBlueFirstTextures(false);
    }
}

TEST_F(CPellixTest, RenderCallsScreenInOrderUnlessLoadingProgressShows)
{
    TestPellix app;
    RecordingWarp screen;
    app.SelectEngine(&screen);
    screen.m_calls.clear();
    app.Render();
    EXPECT_THAT(screen.m_calls, ElementsAre("PrepareRender", "OnRender", "AfterRender"));

    screen.m_calls.clear();
    // While loading progress shows, the screen gets none of the three calls, not even the
    // preparing one.
    app.m_loadingProgress.m_nMode = 1;
    app.Render();
    EXPECT_TRUE(screen.m_calls.empty());
}

TEST_F(CPellixTest, TickTimesItsPartsAndLogsLuaLeftovers)
{
    TestPellix app;
    RecordingWarp screen;
    app.SelectEngine(&screen);
    static std::vector<std::string>* s_log;
    // The lambdas capture nothing and reach the log through a static pointer. It points into this
    // test's screen, so it is good only while the test runs.
    s_log = &screen.m_calls;
    PellixAppServices& services = PellixGetAppServices();
    services.servicePathSearches = [](uint32_t) {
        s_log->push_back("paths");
        // Moving the clock stands for the time the work takes; the 3, 5 and 2 are told apart in
        // the frame times below.
        PellixAdvanceTicks(3);
    };
    services.updateFades = [] { s_log->push_back("fades"); };
    services.updateMusic = [] {
        s_log->push_back("music");
        PellixAdvanceTicks(5);
    };
    services.pumpNetwork = [] {
        s_log->push_back("network");
        PellixAdvanceTicks(2);
    };
    screen.m_calls.clear();

    lua_pushnumber(L, 2.5);
    lua_pushboolean(L, 1);
    lua_pushstring(L, "left");
    lua_newtable(L);
    LogCapture capture;
    app.Tick();
    // Leftovers are logged from the top of the stack down, with numbers and strings by value and a
    // table by its type. They stay on the stack, so the test clears it.
    EXPECT_THAT(capture.Lines(), ElementsAre("4: table", "3: left", "2: true", "1: 2.5"));
    EXPECT_EQ(lua_gettop(L), 4);
    lua_settop(L, 0);

    EXPECT_THAT(screen.m_calls, ElementsAre("paths", "fades", "music", "UpdateTimers", "OnUpdate", "PrepareRender",
                                            "OnRender", "AfterRender", "network"));
    // Entry 3 holds the 3 ticks of the path searches and entry 1 the 5 of the music. Entry 0 is
    // the whole tick, 3 + 5 + 2 = 10, with the network's share in it. An index out of range gives
    // 0.
    EXPECT_EQ(app.GetFrameTime(3), 3);
    EXPECT_EQ(app.GetFrameTime(1), 5);
    EXPECT_EQ(app.GetFrameTime(2), 0);
    EXPECT_EQ(app.GetFrameTime(0), 10);
    EXPECT_EQ(app.GetFrameTime(7), 0);
    EXPECT_EQ(app.m_bFrameRendered, 1);
    // The rendering mark is only up during the drawing, while m_bFrameRendered stays set after it.
    EXPECT_EQ(app.m_bRendering, 0);
}

TEST_F(CPellixTest, TickCallsAutomationAndLogsItsErrors)
{
    TestPellix app;
    app.m_bAutomation = 1;
    ASSERT_EQ(luaL_dostring(L, "ticks = 0 function tick_cucumber() ticks = ticks + 1 end"), LUA_OK);
    app.Tick();
    lua_getglobal(L, "ticks");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);

    // Level 0 keeps Lua from putting a source position before the text, so the logged line holds
    // the bare message.
    ASSERT_EQ(luaL_dostring(L, "function tick_cucumber() error('step failed', 0) end"), LUA_OK);
    LogCapture capture;
    app.Tick();
    EXPECT_TRUE(capture.Contains("CUCUMBER: step failed"));
    // The error text must be taken off the stack as well, or each failing tick would leave one
    // more value there.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CPellixTest, VersionTextsAndBaseAnswers)
{
    EXPECT_STREQ(GetVersionString().GetString(), "v2.5.17.0");
    EXPECT_STREQ(CPellix::GetShortVersionString(), "v2.5.17");
    TestPellix app;
    EXPECT_STREQ(app.GetScreenShotPrefix(), "Scrn");
    EXPECT_STREQ(app.GetKeyFileName(), "Pellix.key");
    EXPECT_EQ(app.GetSoundChannelCount(), 16);
    EXPECT_FALSE(app.IsMultiplayer());
}

TEST_F(CPellixTest, CreateResMakesAnObjectForEveryType)
{
    TestPellix app;
    for (int type : {1, 4, 5, 6, 1000, 1003, 1004, 1028, 1029, 1034, 1035, 1005, 9999}) {
        // The caller owns the object that is made; the unique_ptr deletes it.
        std::unique_ptr<CRes> res(dimmCreateResObject(type));
        EXPECT_NE(res, nullptr) << type;
    }
}

TEST_F(CPellixTest, ShutdownEnginesTellsEveryScreenInOrderAndEmptiesTheList)
{
    TestPellix app;
    std::vector<std::string> log;
    RecordingWarp a(&log, "a."), b(&log, "b.");
    app.RegisterEngine(&a);
    // A null screen is not added, so the loops over the list need not expect one.
    app.RegisterEngine(nullptr);
    app.RegisterEngine(&b);
    app.m_pStartEngine = &b;
    app.InitializeEngines();
    app.ShutdownEngines();
    // Start and shutdown both follow the order of registration; only the start screen is
    // activated. Shutting down does not deactivate it first.
    EXPECT_THAT(log, ElementsAre("a.OnInit", "b.OnInit", "b.OnActivate", "a.OnShutdown", "b.OnShutdown"));
    EXPECT_TRUE(app.m_engines.IsEmpty());
}

using CPellixDeathTest = CPellixTest;

TEST_F(CPellixDeathTest, FatalExitTearsDownAndEndsWithStatusByCode)
{
    // The threadsafe style runs the test program anew for each expected exit, so the child does
    // not depend on threads the parent had running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [](int code, const char* note) {
        TestPellix app;
        struct Screen : CWarp {
            void OnShutdown() override { PellixLog("screen shut down"); }
        } screen;
        app.RegisterEngine(&screen);
        // Does not return. Of the path only the file name may show up in the message.
        app.FatalExit(code, "/src/pellix/app/Thing.cpp", note);
    };
    // A code of -1 is an orderly end with status 0; the other codes end with status 1. The screens
    // are shut down either way.
    EXPECT_EXIT(run(-1, nullptr), ::testing::ExitedWithCode(0), "screen shut down");
    // The middle of the pattern allows other lines in between but fixes the order: the screen's
    // shutdown comes before the message.
    EXPECT_EXIT(run(12, nullptr), ::testing::ExitedWithCode(1),
                "screen shut down(.|\n)*An Assertion failed in Thing.cpp at line number 12");
    EXPECT_EXIT(run(7, "no party"), ::testing::ExitedWithCode(1),
                "An Assertion failed in Thing.cpp at line number 7 \n Programmer says: no party");
    // No start screen ends the run.
    EXPECT_EXIT(
        {
            TestPellix app;
            app.InitializeEngines();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
