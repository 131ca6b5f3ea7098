// The binding module over the real tolua run time: the globals it sets, the
// mixer's StartSong reaching the music, and the argument checks.

#include "tarvon/bindings/TarvonLUA.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackAudio.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <tolua.h>

#include <string>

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
