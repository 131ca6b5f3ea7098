/*
 * Drives the engine's start-up steps one at a time: reading engine.lua, sizing the window,
 * choosing the frame rate, parsing start options, building the fatal-error text and running the
 * cucumber Lua driver. Tests that touch settings or Lua sit on EngineStateTest, while the
 * command-line and assertion tests need no fixture. Scripts are written to temporary folders
 * first, then the step under test runs and its result is read from a return value, a global, the
 * Lua state L or the captured log. Several tests end by requiring an empty Lua stack, so a step
 * must pop whatever it pushed.
 */
#include "pellix/app/Automation.h"
#include "pellix/app/CommandLine.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/EngineSettings.h"
#include "pellix/app/FatalExit.h"
#include "pellix/app/FrameRate.h"
#include "pellix/app/WindowSizing.h"
#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/settings/PellixSettings.h"
#include "tests/support/EngineStateFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>

// Points the install root at a private folder, so the engine.lua a test writes there is the one
// loaded. The base SetUp runs first, before m_home is used. g_engineIdentity is a global and would
// otherwise carry values from one test into the next.
class EngineSettingsTest : public EngineStateTest {
protected:
    void SetUp() override
    {
        EngineStateTest::SetUp();
        g_engineIdentity = EngineIdentity();
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    }
    TempDir m_install;
};

TEST_F(EngineSettingsTest, ReadsNameModeAndStandaloneByType)
{
    // Conversion depends on the Lua type of each value. The string '2' counts as the number 2, 2.9
    // is cut to 2, 'two' gives 0 and the number 7 becomes the name "7". For standalone only the
    // boolean true is seen to count: the number 1 leaves it 0.
    struct Case {
        const char* text;
        const char* name;
        int mode;
        int standalone;
    } cases[] = {
        {"engine_name = 'Kestrel'; engine_mode = 1; standalone = true", "Kestrel", 1, 1},
        {"engine_mode = '2'", kDefaultEngineDisplayName, 2, 0},
        {"engine_mode = 2.9; standalone = 1", kDefaultEngineDisplayName, 2, 0},
        {"engine_name = 7; engine_mode = 'two'", "7", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_engineIdentity = EngineIdentity();
        // A fresh Lua state and identity keep one row's values out of the next: the second row
        // sets no engine_name and must get the default, not the first row's Kestrel.
        RestartLua();
        m_install.WriteFile("engine.lua", c.text);
        EXPECT_TRUE(LoadEngineSettings());
        EXPECT_EQ(g_engineIdentity.displayName, c.name);
        EXPECT_EQ(g_engineIdentity.engineMode, c.mode);
        EXPECT_EQ(g_engineIdentity.standalone, c.standalone);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(EngineSettingsTest, MissingOrFailingFileIsLoggedAndChangesNothing)
{
    {
        // No engine.lua has been written yet, so both the specific and the general message are
        // expected.
        LogCapture log;
        EXPECT_FALSE(LoadEngineSettings());
        EXPECT_TRUE(log.Contains("can't open engine.lua!!"));
        EXPECT_TRUE(log.Contains("Unable to initialize engine settings"));
    }
    // The first text fails to compile; the second sets engine_name and then raises an error.
    // Neither may change the identity, so values are to be taken over only after the whole script
    // has succeeded.
    for (const char* text : {"engine_name = ", "engine_name = 'X'; error('late')"}) {
        m_install.WriteFile("engine.lua", text);
        // The capture is created anew for each script, so a message from the previous one cannot
        // satisfy or spoil these checks.
        LogCapture log;
        EXPECT_FALSE(LoadEngineSettings());
        EXPECT_TRUE(log.Contains("Unable to initialize engine settings"));
        EXPECT_FALSE(log.Contains("can't open"));
    }
    EXPECT_EQ(g_engineIdentity.displayName, kDefaultEngineDisplayName);
    EXPECT_EQ(g_engineIdentity.engineMode, 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

using ComputeWindowSizeTest = EngineStateTest;

TEST_F(ComputeWindowSizeTest, ClampsTheAspectAndChoosesTheVirtualScreen)
{
    // The aspect is held between 1.25 and 2.6. For 1024x1024 the height drops to 1024 / 1.25 =
    // 819; for 2732x1000 the width drops to 2.6 x 1000 = 2600. When scaled, the virtual screen
    // keeps that aspect with at least 1024x768: 2600 x 768 / 1000 gives 1996, fractions cut.
    struct Case {
        int width, height;
        const char* scaleUI; // nullptr: setting absent (on)
        PellixWindowSize expected;
    } cases[] = {
        {800, 600, nullptr, {800, 600, 1024, 768}},
        {1024, 1024, nullptr, {1024, 819, 1024, 819}},
        {2732, 1000, nullptr, {2600, 1000, 1996, 768}},
        {2048, 1536, "0", {2048, 1536, 2048, 1536}},
        {2048, 1536, "1", {2048, 1536, 1024, 768}},
        {1920, 1080, "0", {1920, 1080, 1920, 1080}},
        {800, 600, "0", {800, 600, 1024, 768}}, // too small: scaled whatever the setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        WritePrivateProfileString("Graphics", "Scale UI", c.scaleUI);
        PellixWindowSize size = ComputeWindowSize(c.width, c.height);
        EXPECT_EQ(size.realWidth, c.expected.realWidth);
        EXPECT_EQ(size.realHeight, c.expected.realHeight);
        EXPECT_EQ(size.virtualWidth, c.expected.virtualWidth);
        EXPECT_EQ(size.virtualHeight, c.expected.virtualHeight);
    }
}

using ApplyMaximumFrameRateTest = EngineStateTest;

// A rate outside 10 to 90 is not moved to the nearest limit but replaced by 30, so 9 and 91 both
// give 30, as do an absent setting and text that is no number. The returned rate must also be the
// one PellixGetFrameRate reports.
TEST_F(ApplyMaximumFrameRateTest, KeepsTenToNinetyElseThirty)
{
    struct Case {
        const char* setting;
        unsigned expected;
    } cases[] = {{nullptr, 30}, {"9", 30}, {"10", 10}, {"60", 60}, {"90", 90}, {"91", 30}, {"-40", 30}, {"fast", 30}};
    for (const Case& c : cases) {
        WritePrivateProfileString("Program Options", "Maximum Frame Rate", c.setting);
        EXPECT_EQ(ApplyMaximumFrameRate(), c.expected) << (c.setting ? c.setting : "absent");
        EXPECT_EQ(PellixGetFrameRate(), c.expected);
    }
}

TEST(ParseCommandLineTest, OptionsFillTheStartRequest)
{
    // The line packs several rules together: quotes hold a value with blanks, +loadgame has no
    // effect after +newgame, and +hostname must not be mistaken for +host. The parser removes what
    // it understood from the string itself, so only " stray" is left.
    std::string text = "  +name Ria +password \"open sesame\" +newgame +loadgame +location AR0602 "
                       "+maxplayers \"4\" +zeh stray +host 4000 +hostname Den";
    PellixStartRequest request;
    ParseCommandLine(text, request);
    EXPECT_EQ(request.playerName, "Ria");
    EXPECT_EQ(request.password, "open sesame");
    EXPECT_TRUE(request.newGame);
    EXPECT_FALSE(request.loadGame);
    EXPECT_TRUE(request.location);
    EXPECT_EQ(request.locationText, "AR0602");
    EXPECT_EQ(request.maxPlayers, 4);
    EXPECT_TRUE(request.expansion);
    EXPECT_TRUE(request.host);
    EXPECT_EQ(request.port, "4000");
    EXPECT_EQ(request.sessionName, "Den");
    EXPECT_EQ(text, " stray");
}

TEST(ParseCommandLineTest, FirstOfConnectAndHostWins)
{
    // The address is split at the colon into host and port. The losing +host must not overwrite
    // port 47630 with 5000, and its +hostname is dropped too, yet both are still removed from the
    // text.
    std::string text = "+connect 10.0.0.7:47630 +host 5000 +hostname Ignored";
    PellixStartRequest request;
    ParseCommandLine(text, request);
    EXPECT_TRUE(request.connect);
    EXPECT_FALSE(request.host);
    EXPECT_EQ(request.address, "10.0.0.7");
    EXPECT_EQ(request.port, "47630");
    EXPECT_EQ(request.sessionName, "");
    EXPECT_EQ(text, "");
}

TEST(ParseCommandLineTest, MissingClosingQuoteIgnoresTheOptionAndConsumesTheRest)
{
    // The open quote swallows everything after it, including +name, so the player name stays empty
    // and maxPlayers keeps the 6 it had before parsing.
    std::string text = "+maxplayers \"4 +name Ria";
    PellixStartRequest request;
    ParseCommandLine(text, request);
    EXPECT_EQ(request.maxPlayers, 6);
    EXPECT_EQ(request.playerName, "");
    EXPECT_EQ(text, "");

    std::string empty;
    ParseCommandLine(empty, request);
    EXPECT_EQ(empty, "");
}

using ReadEngineArgumentsTest = EngineStateTest;

TEST_F(ReadEngineArgumentsTest, SetWritesSettingsAndExitOnErrorIsFound)
{
    // The arguments are char arrays because argv needs writable char pointers, which string
    // literals do not give. --SET in capitals must work as well.
    char program[] = "tarvon", set[] = "--SET", section[] = "Graphics", key[] = "Width", value[] = "800",
         exitFlag[] = "--ExitOnError", other[] = "--other", tailSet[] = "--set", tailSection[] = "Fonts",
         tailKey[] = "Zoom";
    // --set takes three arguments. The last one has only two before argc ends at 10, so reading
    // its value would go past the array.
    char* argv[] = {program, set, section, key, value, other, exitFlag, tailSet, tailSection, tailKey};
    EXPECT_TRUE(ReadEngineArguments(10, argv));
    EXPECT_EQ(GetPrivateProfileInt("Graphics", "Width", 0), 800);
    EXPECT_EQ(GetPrivateProfileValue("Fonts", "Zoom"), nullptr) << "a short tail is not read";

    char* plain[] = {program, section};
    EXPECT_FALSE(ReadEngineArguments(2, plain));
}

TEST(PellixAssertionTextTest, NamesTheFileAndLine)
{
    // Only the part after the last slash is kept, and a name without a slash stays whole. A null
    // message leaves out the second line; line -1 with no file gives an empty text.
    EXPECT_EQ(PellixAssertionText(42, "/src/pellix/app/Thing.cpp", nullptr),
              "An Assertion failed in Thing.cpp at line number 42");
    EXPECT_EQ(PellixAssertionText(7, "Bare.cpp", "no engine"),
              "An Assertion failed in Bare.cpp at line number 7 \n Programmer says: no engine");
    EXPECT_EQ(PellixAssertionText(-1, nullptr, nullptr), "");
}

TEST(PellixFatalExitTest, EndsWithAFailureStatusAndLogsTheText)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program, and
    // matches the pattern against the child's stderr.
    EXPECT_EXIT(PellixFatalExit(12, "/a/b/Game.cpp", nullptr), ::testing::ExitedWithCode(EXIT_FAILURE),
                "An Assertion failed in Game.cpp at line number 12");
    // An empty pattern matches any output, so here only the exit status is checked.
    EXPECT_EXIT(PellixFatalExit(-1, nullptr, nullptr), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

class InitCucumberTest : public EngineStateTest {
protected:
    void TearDown() override
    {
        // The environment belongs to the whole process. Left set, the variable would send the test
        // that relies on the home folder to this test's root instead.
        unsetenv("CUCUMBER_TEST_ROOT");
        EngineStateTest::TearDown();
    }
    TempDir m_root;
};

TEST_F(InitCucumberTest, LoadsTheDriverFromTheTestRootAndTicksIt)
{
    // The script copies contentPath while it loads, which shows that the path is set before the
    // script runs, and require('lpeg') shows that the module is already available then.
    m_root.WriteFile("cucumber.lua", "ticks = 0\n"
                                     "seen = contentPath\n"
                                     "lpegType = type(require('lpeg'))\n"
                                     "function tick_cucumber() ticks = ticks + 1 end\n");
    setenv("CUCUMBER_TEST_ROOT", m_root.Path().c_str(), 1);
    LogCapture log;
    InitCucumber();
    TickCucumber();
    TickCucumber();
    EXPECT_TRUE(log.Lines().empty());
    // The counter lives in Lua, so the check runs there; a failing assert makes the chunk fail.
    ASSERT_TRUE(LuaRunChunk(L, "assert(ticks == 2 and lpegType == 'table')", "=t"));
    lua_getglobal(L, "seen");
    EXPECT_EQ(std::string(lua_tostring(L, -1)), m_root.Path() + "/");
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(InitCucumberTest, WithoutTestRootUsesTheHomeTestsFolder)
{
    m_home.WriteFile("tests/cucumber.lua", "where = contentPath");
    InitCucumber();
    lua_getglobal(L, "where");
    EXPECT_EQ(std::string(lua_tostring(L, -1)), m_home.Path() + "/tests/");
    lua_pop(L, 1);
}

TEST_F(InitCucumberTest, ErrorsAreLoggedAndThePlayGoesOn)
{
    setenv("CUCUMBER_TEST_ROOT", m_root.Path().c_str(), 1);
    LogCapture log;
    InitCucumber(); // no script
    EXPECT_EQ(log.Count("Error ["), 1u);

    // tick_cucumber is defined before the script fails, so it survives the failed load and can
    // still be called. That gives two separate log lines, one from loading and one from the tick.
    m_root.WriteFile("cucumber.lua", "function tick_cucumber() error('step failed') end\nerror('setup failed')");
    log.Clear();
    InitCucumber();
    TickCucumber();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("Error ["), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("setup failed"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("CUCUMBER: "), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("step failed"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}
