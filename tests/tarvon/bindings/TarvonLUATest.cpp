// The binding module over the real tolua run time: the globals it sets, the
// mixer's StartSong reaching the music, and the argument checks.

#include "tarvon/bindings/TarvonLUA.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackAudio.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <tolua.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

class TarvonLUATest : public TarvonAppTest {
protected:
    void TearDown() override
    {
        SoundSetMusicLogSink(nullptr);
        TarvonAppTest::TearDown();
    }

    // Runs Lua text; the error message, or "" when it ran.
    std::string Run(const char* code)
    {
        lua_State* L = PellixGetLua();
        std::string message;
        if (luaL_loadstring(L, code) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            const char* text = lua_tostring(L, -1);
            message = text ? text : "(no message)";
            lua_pop(L, 1);
        }
        return message;
    }

    // The object a global names, or null.
    void* Global(const char* name)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, name);
        void* object = lua_isuserdata(L, -1) ? tolua_tousertype(L, -1, nullptr) : nullptr;
        lua_pop(L, 1);
        return object;
    }

    // A mixer whose music plays on a loopback device, with one song of
    // two short sections in the install root.
    void StartMusic()
    {
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
        m_install.WriteFile("music/tune.mus", "tune\n2\na\nb\n");
        for (const char* section : {"a", "b"})
            m_install.WriteFile(std::string("music/tune/tune") + section + ".acm",
                                datakit::AcmEncodePcm(datakit::Sine(2205, 2, 22050, 440.0, 8000), 2, 22050, 256));
        SoundSetMixer(&m_mixer);
        m_mixer.Initialize(8, 21);
        ASSERT_EQ(m_mixer.IsMusicEnabled(), 1);
        const char* const songs[] = {"tune.mus"};
        m_mixer.SetSongList(1, songs);
    }

    LoopbackAudioTable m_loopback{22050};
    CSoundMixer m_mixer;
};

TEST_F(TarvonLUATest, GlobalsNameTheApplicationAndItsMixerAndTheStackIsLeftAsFound)
{
    CTarvonPellix& app = Make();
    SoundSetMixer(&m_mixer);
    lua_State* L = PellixGetLua();
    const int top = lua_gettop(L);
    EXPECT_EQ(OpenTarvonLUABindings(L), 1);
    EXPECT_EQ(lua_gettop(L), top);

    EXPECT_EQ(Global("e"), &app);
    EXPECT_EQ(Global("g_pTarvonPellix"), &app);
    EXPECT_EQ(Global("mixer"), &m_mixer);
    EXPECT_EQ(Run("assert(e:GetSoundMixer() == mixer) assert(e == g_pTarvonPellix)"), "");
}

TEST_F(TarvonLUATest, StartSongFromLuaStartsTheMusicAndTheStartShowsInTheLog)
{
    Make();
    StartMusic();
    OpenTarvonLUABindings(PellixGetLua());
    LogCapture log;

    EXPECT_EQ(Run("mixer:StartSong(0, 1)"), "");
    EXPECT_EQ(m_mixer.GetCurrentSong(), 0);
    EXPECT_NE(musGetStream(), nullptr);
    EXPECT_EQ(log.Count("forceSong(0, 0, 0)"), 1u);

    // Numbers are truncated toward zero: -1.9 is song -1, the end of the
    // music; a restart flag given as a boolean is taken.
    EXPECT_EQ(Run("mixer:StartSong(-1.9, 1, false)"), "");
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
    EXPECT_EQ(Run("mixer:StartSong(0.7, 1, true)"), "");
    EXPECT_EQ(m_mixer.GetCurrentSong(), 0);
    EXPECT_EQ(log.Count("forceSong(0, 0, 0)"), 2u);
}

TEST_F(TarvonLUATest, WrongArgumentsRaiseTheBindingErrorsAndChangeNothing)
{
    CTarvonPellix& app = Make();
    StartMusic();
    OpenTarvonLUABindings(PellixGetLua());
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"mixer:StartSong()", "error in function 'StartSong'."},
        {"mixer:StartSong(0)", "error in function 'StartSong'."},
        {"mixer:StartSong('one', 1)", "error in function 'StartSong'."},
        {"mixer:StartSong(0, 1, 1)", "error in function 'StartSong'."},
        {"mixer:StartSong(0, 1, false, 5)", "error in function 'StartSong'."},
        {"CSoundMixer.StartSong(e, 0, 1)", "error in function 'StartSong'."},
        {"mixer.StartSong(nil, 0, 1)", "invalid 'self' in function 'StartSong'"},
        {"e:GetSoundMixer(1)", "error in function 'GetSoundMixer'."},
        {"e.GetSoundMixer(nil)", "invalid 'self' in function 'GetSoundMixer'"},
        {"g_pTarvonPellix = 5", "invalid type in variable assignment."},
        {"g_pTarvonPellix = nil", "invalid type in variable assignment."},
        {"g_pTarvonPellix = mixer", "invalid type in variable assignment."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_THAT(Run(c.code), HasSubstr(c.error));
        EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
        EXPECT_EQ(g_pTarvonPellix, &app);
    }
    // A number where text is read passes: "1" is the number 1.
    EXPECT_EQ(Run("mixer:StartSong('0', '1')"), "");
    EXPECT_EQ(m_mixer.GetCurrentSong(), 0);
    // The application object may be stored again.
    EXPECT_EQ(Run("g_pTarvonPellix = e"), "");
    EXPECT_EQ(g_pTarvonPellix, &app);
}

TEST_F(TarvonLUATest, TheGameItsClockAndItsOptionsAreGlobals)
{
    CTarvonPellix& app = MakeWithEngines();
    OpenTarvonLUABindings(PellixGetLua());
    CVasGame* game = app.m_pGame;
    EXPECT_EQ(Global("game"), game);
    EXPECT_EQ(Global("timer"), game->GetWorldTimer());
    EXPECT_EQ(Global("gameOptions"), &game->m_options);
    EXPECT_EQ(Run("assert(game:GetWorldTimer() == timer) assert(game:GetOptions() == gameOptions)"), "");
    // The colour-choice counts the character menus ask for.
    EXPECT_EQ(Run("assert(game:GetPaletteSize(3) == 52) assert(game:GetPaletteSize(4) == -1)"), "");

    // The times of day need no object.
    EXPECT_EQ(Run("assert(timer.TIME_DAWN == 27000 and timer.TIME_DAY == 31500)\n"
                  "assert(CTimerWorld.TIME_DUSK == 94500 and CTimerWorld.TIME_NIGHT == 99000)\n"
                  "assert(timer.TIMESCALE_HOUR_PER_DAY == 24)"),
              "");
    game->m_worldTime.m_gameTime = 112500;
    EXPECT_EQ(Run("assert(timer:GetCurrentHour() == 1) assert(timer:GetCurrentTime() == 112500)"), "");
    // From 1:00 of the second day on to its dawn.
    EXPECT_EQ(Run("timer:AdvanceCurrentTime(timer.TIME_DAWN)"), "");
    EXPECT_EQ(game->m_worldTime.m_gameTime, 108000u + 27000u);
    EXPECT_THAT(Run("timer:AdvanceCurrentTime()"), HasSubstr("error in function 'AdvanceCurrentTime'."));
    EXPECT_THAT(Run("game.GetWorldTimer(nil)"), HasSubstr("invalid 'self' in function 'GetWorldTimer'"));
}

// The action bar as the menus reach it: the global names the game's bar,
// a press through it acts on the bar, its reads give the slot's function,
// cell and fill, and a missing index is the binding's error.
TEST_F(TarvonLUATest, TheActionBarIsAGlobalTheMenusPressAndRead)
{
    CTarvonPellix& app = MakeWithEngines();
    OpenTarvonLUABindings(PellixGetLua());
    CVasButtonArray& bar = app.m_pGame->m_cButtonArray;
    EXPECT_EQ(Global("buttonArray"), &bar);
    EXPECT_EQ(Run("assert(game:GetButtonArray() == buttonArray)"), "");
    // The group layout: talk, guard, stop in the first three slots.
    bar.SetState(CVasButtonArray::kStateGroup);
    EXPECT_EQ(Run("assert(buttonArray:GetButtonType(0) == 5) assert(buttonArray:GetButtonType(2) == 15)\n"
                  "assert(buttonArray:GetButtonType(3) == 100) assert(buttonArray:GetButtonCev(0) == 'GUIBTACT')\n"
                  "assert(buttonArray:GetButtonEnabled(0)) assert(not buttonArray:GetButtonEnabled(3))"),
              "");
    // The guard button starts its target mode, a second press ends it.
    EXPECT_EQ(Run("buttonArray:OnLButtonPressed(1)"), "");
    EXPECT_EQ(bar.m_nActiveFunction, 8);
    EXPECT_EQ(Run("buttonArray:OnRButtonPressed(1) buttonArray:OnLButtonPressed(12)"), "");
    EXPECT_THAT(Run("buttonArray:OnLButtonPressed()"), HasSubstr("error in function 'OnLButtonPressed'."));
    EXPECT_THAT(Run("buttonArray.GetButtonType(nil, 0)"), HasSubstr("invalid 'self' in function 'GetButtonType'"));
}

TEST_F(TarvonLUATest, OptionFieldsReadAndWriteByTheirKinds)
{
    CTarvonPellix& app = MakeWithEngines();
    OpenTarvonLUABindings(PellixGetLua());
    CGameOptions& o = app.m_pGame->m_options;
    EXPECT_EQ(Run("gameOptions.m_nAreaEffectsDensity = 70000\n"
                  "gameOptions.m_nDifficultyMultiplier = -50\n"
                  "gameOptions.m_soundMusicVolume = 12.7\n"
                  "gameOptions.m_gore = 1.9\n"
                  "gameOptions.m_bWeatherEnabled = 1\n"
                  "gameOptions.m_bConfirmDialog = true\n"
                  "gameOptions.m_bRenderFrameTimes = nil"),
              "");
    EXPECT_EQ(o.m_nAreaEffectsDensity, 4464); // the low 16 bits
    EXPECT_EQ(o.m_nDifficultyMultiplier, -50);
    EXPECT_EQ(o.m_soundMusicVolume, 12);
    EXPECT_EQ(o.m_gore, 1);
    EXPECT_EQ(o.m_bWeatherEnabled, 1);
    EXPECT_EQ(o.m_bConfirmDialog, 1);
    EXPECT_EQ(o.m_bRenderFrameTimes, 0);
    o.m_nMPDifficultyMultiplier = 100;
    o.m_nAreaEffectsRefreshProb = 65535;
    EXPECT_EQ(Run("assert(gameOptions.m_nAreaEffectsDensity == 4464)\n"
                  "assert(gameOptions.m_nDifficultyMultiplier == -50)\n"
                  "assert(gameOptions.m_nMPDifficultyMultiplier == 100)\n"
                  "assert(gameOptions.m_nAreaEffectsRefreshProb == 65535)\n"
                  "assert(gameOptions.m_bConfirmDialog == true)\n"
                  "assert(gameOptions.m_bRenderFrameTimes == false)\n"
                  "assert(gameOptions.m_bWeatherEnabled == 1)\n"
                  "assert(CGAMEOPTIONS_GUIFEEDBACK_LOWEST == 1 and CGAMEOPTIONS_GUIFEEDBACK_HIGH == 4)\n"
                  "assert(CGAMEOPTIONS_GUIFEEDBACK_HIGHEST == 6)"),
              "");
    // A signed field read as unsigned would show 4294967246.
    o.m_gore = -50;
    EXPECT_EQ(Run("assert(gameOptions.m_gore == 4294967246)"), "");

    for (const char* code : {"gameOptions.m_bConfirmDialog = 1", "gameOptions.m_bWeatherEnabled = true",
                             "gameOptions.m_gore = 'x'"}) {
        SCOPED_TRACE(code);
        EXPECT_THAT(Run(code), HasSubstr("invalid type in variable assignment."));
    }
    EXPECT_EQ(o.m_bConfirmDialog, 1);
    EXPECT_EQ(o.m_bWeatherEnabled, 1);
}

TEST_F(TarvonLUATest, SelectEngineMakesAnyScreenActiveAndTakesNothingElse)
{
    CTarvonPellix& app = MakeWithEngines();
    OpenTarvonLUABindings(PellixGetLua());
    app.SelectEngine(app.m_pScreenWorld);
    for (const char* code : {"e:SelectEngine(nil)", "e:SelectEngine(mixer)", "e:SelectEngine(5)", "e:SelectEngine()",
                             "e:SelectEngine(worldMapScreen, 1)", "CTarvonPellix.SelectEngine(nil, worldMapScreen)"}) {
        SCOPED_TRACE(code);
        EXPECT_THAT(Run(code), HasSubstr("function 'SelectEngine'"));
        EXPECT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenWorld));
    }
    EXPECT_EQ(Run("e:SelectEngine(worldMapScreen)"), "");
    EXPECT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenWorldMap));
    EXPECT_EQ(Run("e:SelectEngine(worldScreen)"), "");
    EXPECT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenWorld));
}

// Puts the working folder back however the test leaves.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& path)
    {
        m_ok = getcwd(m_saved, sizeof m_saved) != nullptr && chdir(path.c_str()) == 0;
    }
    ~WorkingFolder()
    {
        if (m_saved[0] != '\0') {
            EXPECT_EQ(chdir(m_saved), 0);
        }
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    bool Ok() const { return m_ok; }

private:
    char m_saved[4096] = {};
    bool m_ok = false;
};

// The console's start-up runs luaAuto.cfg from the working folder after C
// exists; a file that is missing, does not compile, fails while running or
// is a compiled chunk leaves the console made and the stack as it was, and
// only a file that is there but was not run says so.
TEST_F(TarvonLUATest, TheConsoleStartRunsLuaAutoAfterTheConsoleObjectAndSurvivesABrokenFile)
{
    Make();
    // A compiled chunk that would set autoRan, made by the interpreter itself.
    ASSERT_EQ(Run("binaryChunk = string.dump(function() autoRan = 'binary' end)"), "");
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "binaryChunk");
    size_t binaryLength = 0;
    const char* binaryBytes = lua_tolstring(L, -1, &binaryLength);
    ASSERT_NE(binaryBytes, nullptr);
    const std::string binary(binaryBytes, binaryLength);
    lua_pop(L, 1);

    const struct {
        const char* what;
        const char* file; // null: no file; empty: the compiled chunk
        const char* expect;
        size_t logLines;
    } cases[] = {
        {"commands", "autoRan = (C ~= nil) and 'after C' or 'before C'", "after C", 0},
        {"syntax error", "autoRan = 'half' (((", "none", 1},
        {"run-time error", "autoRan = 'started' error('stop here')", "started", 1},
        {"no file", nullptr, "none", 0},
        {"compiled chunk", "", "none", 1},
    };
    const std::string autoPath = m_install.Path() + "/luaAuto.cfg";
    WorkingFolder folder(m_install.Path());
    ASSERT_TRUE(folder.Ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(autoPath.c_str());
        if (c.file)
            m_install.WriteFile("luaAuto.cfg", c.file[0] != '\0' ? std::string(c.file) : binary);
        ASSERT_EQ(Run("autoRan = 'none' C = nil"), "");
        const int top = lua_gettop(L);
        LogCapture log;
        EXPECT_EQ(CreateLuaConsole(L), 1);
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(log.Count("TarvonLUA: luaAuto.cfg was not run"), c.logLines);
        EXPECT_EQ(Run(("assert(autoRan == '" + std::string(c.expect) + "', tostring(autoRan))").c_str()), "");
        EXPECT_EQ(Run("assert(C ~= nil and C.AddGold ~= nil)"), "");
    }
    std::remove(autoPath.c_str());
}

TEST_F(TarvonLUATest, WithoutAnApplicationTheGlobalsFailInTheLogAndTheStackIsClean)
{
    ASSERT_EQ(g_pTarvonPellix, nullptr);
    lua_State* L = PellixGetLua();
    const int top = lua_gettop(L);
    LogCapture log;
    EXPECT_EQ(OpenTarvonLUABindings(L), 1);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(log.Count("TarvonLUA: embedded Lua code failed"), 1u);
    EXPECT_EQ(Run("assert(e == nil and mixer == nil)"), "");
}

} // namespace
