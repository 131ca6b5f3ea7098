/*
 * Drives one application object through GoogleTest fixtures and checks what it builds, reads,
 * sends and saves. Settings and resource overrides are written first, then Make or MakeWithEngines
 * creates the application, which picks them up; the test then calls it directly and looks at its
 * public fields, the global hooks, the Lua globals or the files in the home folder. The session
 * fixture sets up network state by hand and runs single updates on a frozen clock, so time limits
 * can be hit to the tick. The mixer fixture installs a started mixer over a fake OpenAL before the
 * application exists and takes it down after the application is gone. Paths that end the program
 * run inside EXPECT_EXIT, in a child process, and are judged by exit code and by what they leave
 * on disk.
 */
#include "tests/support/MessageBoxText.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionHarness.h"

#include "pellix/app/FrameLoop.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/res/CResBinary.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/res/CResINI.h"
#include "pellix/res/CResMosaic.h"
#include "pellix/res/CResText.h"
#include "pellix/res/CResWave.h"
#include "pellix/res/CResTables.h"
#include "pellix/app/AppServices.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/sound/musSequencer.h"
#include "pellix/text/TextFontServices.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/screens/CScreenAI.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/screens/CVaultKeeper.h"
#include "pellix/video/VidPointer.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuLoader.h"
#include "tests/support/FakeAL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

using CTarvonPellixTest = TarvonAppTest;

// Takes const void* so that one signature fits any resource class; the pointer std::function
// passes in is a const CRes*, which converts to void implicitly. The static_cast back is valid
// just because the pointer was a CRes* when it lost its type: handing in a pointer to a derived
// class directly could give a wrong address. A null object gives false.
template <typename T> bool Is(const void* object)
{
    return dynamic_cast<const T*>(static_cast<const CRes*>(object)) != nullptr;
}

// Checks the two ways a resource object comes into being: through the table's hook, which has to
// reach the application's own factory, and by calling CreateRes directly for a number outside the
// list.
TEST_F(CTarvonPellixTest, CreateResMakesTheGameClassesAndLeavesOtherTypesToTheEngine)
{
    Make();
    struct Case {
        int type;
        std::function<bool(const CRes*)> isExpected;
    };
    // Each row pairs a type number with a check for its class. Two numbers may share a class: 1012
    // and 1033 both give CResText.
    const Case cases[] = {
        {1001, Is<CResWED>},      {1002, Is<CResUI>},      {1005, Is<CResItem>},   {1006, Is<CResSpell>},
        {1009, Is<CResCRE>},      {1010, Is<CResArea>},    {1011, Is<CResDLG>},    {1013, Is<CResGame>},
        {1014, Is<CResStore>},    {1015, Is<CResWorldMap>}, {1016, Is<CResEffect>}, {1018, Is<CResCHR>},
        {1022, Is<CResBIO>},      {1023, Is<CResWebm>},    {1012, Is<CResText>},   {1033, Is<CResText>},
        {1020, Is<CResBinary>},   {2050, Is<CResINI>},     {4, Is<CResWave>},      {1004, Is<CResMosaic>},
    };
    for (const Case& c : cases) {
        // Through the resource table's hook, as every lookup makes them.
        CRes* res = dimmGetResByName("THING", c.type, DIMM_CREATE);
        ASSERT_NE(res, nullptr) << c.type;
        EXPECT_TRUE(c.isExpected(res)) << c.type;
    }
    // A type nobody knows is a plain resource.
    std::unique_ptr<CRes> unknown(m_app->CreateRes(9999));
    // Has to stop the test on null, since typeid on a dereferenced null pointer throws
    // std::bad_typeid.
    ASSERT_NE(unknown, nullptr);
    // Compares the exact dynamic type. A dynamic_cast to CRes would succeed for any derived class
    // too and so prove nothing here.
    EXPECT_EQ(typeid(*unknown), typeid(CRes));
}

TEST_F(CTarvonPellixTest, ConstantsFollowTheEngineMode)
{
    CTarvonPellix& app = Make();
    EXPECT_STREQ(app.GetScreenShotPrefix(), "Tarvn");
    // The prefix is worked out at each call from the global identity, so a change of mode shows on
    // an object that already exists. Mode 2 gives "Kelvn"; mode 1 gives the same prefix as the
    // starting mode.
    g_engineIdentity.engineMode = 2;
    EXPECT_STREQ(app.GetScreenShotPrefix(), "Kelvn");
    g_engineIdentity.engineMode = 1;
    EXPECT_STREQ(app.GetScreenShotPrefix(), "Tarvn");

    std::vector<int32_t> constants;
    // The values are collected in slot order, so the first number in the list below belongs to
    // slot 2 and the ninth to slot 10: slot 2 gives 6, slot 4 gives 5, slot 10 gives 12.
    for (int slot = 2; slot <= 10; ++slot)
        constants.push_back(app.GetEngineConstant(slot));
    EXPECT_THAT(constants, ElementsAre(6, 7, 5, 1, 2, 9, 10, 11, 12));
    EXPECT_STREQ(app.GetIconResourceName(), "IDI_TORMACH");
    EXPECT_EQ(app.GetSessionGameName(), "kq2morvek");
    EXPECT_EQ(app.GetSoundChannelCount(), 21);
    EXPECT_STREQ(app.GetKeyFileName(), "Pellix.key");

    // Ports: the lobby port only while the lobby is enabled.
    WritePrivateProfileString("LobbyNet", "Port", "4100");
    // Deliberately too large for a 16-bit port. The value is cut, not refused: 70000 - 65536 =
    // 4464 is what the getter returns.
    WritePrivateProfileString("Multiplayer", "Port", "70000");
    EXPECT_EQ(app.GetLobbyNetPort(), 4100);
    EXPECT_EQ(app.GetMultiplayerPort(), uint16_t(70000));
    // The port stays configured as 4100; the getter answers 0 because of this value alone, and it
    // reads the setting again at the call.
    WritePrivateProfileString("LobbyNet", "Enabled", "2");
    EXPECT_EQ(app.GetLobbyNetPort(), 0);
}

// The settings have to be written before Make, because the constructor is what copies them into
// the object and the global identity.
TEST_F(CTarvonPellixTest, ConstructorReadsItsOptions)
{
    WritePrivateProfileString("Program Options", "Font Name", "MYFONT");
    WritePrivateProfileString("Program Options", "Drop Capitals", "1");
    WritePrivateProfileString("Program Options", "Strref On", "1");
    WritePrivateProfileString("Program Options", "Logging On", "1");
    WritePrivateProfileString("Program Options", "Force Local IP", "1");
    WritePrivateProfileString("Program Options", "Screen Position X", "12");
    WritePrivateProfileString("Graphics", "BGRA", "0");
    WritePrivateProfileString("Game Options", "Reverse Mouse Wheel Zoom", "1");
    CTarvonPellix& app = Make();
    EXPECT_EQ(g_pTarvonPellix, &app);
    EXPECT_EQ(app.m_fontName, "MYFONT");
    // A chosen font turns drop capitals off.
    EXPECT_EQ(app.m_bDropCapitals, 0);
    EXPECT_TRUE(app.m_stringTable.m_bStrrefOn);
    EXPECT_EQ(g_engineIdentity.logging, 1);
    EXPECT_EQ(g_engineIdentity.forceLocalAddress, 1);
    EXPECT_EQ(app.m_nWindowX, 12);
    // No vertical position was written above, so this is the value used when the setting is
    // absent, while the horizontal one comes from the settings.
    EXPECT_EQ(app.m_nWindowY, 200);
    EXPECT_EQ(app.m_bBGRA, 0);
    EXPECT_EQ(app.m_bReverseWheelZoom, 1u);
    EXPECT_EQ(app.m_nFirstRun, 1);

    WritePrivateProfileString("Program Options", "Font Name", "");
    // "Drop Capitals" is still "1" from above. The same setting that was overruled by the chosen
    // font now takes effect in a newly constructed application.
    EXPECT_EQ(Make().m_bDropCapitals, 1);
}

TEST_F(CTarvonPellixTest, UILabelAndMovieVolume)
{
    CTarvonPellix& app = Make();
    app.m_pDisplay = new FakeDisplay;
    // The widths sit on both sides of each switch: 1226 still gives "10" and 1227 gives "12", 1364
    // still gives "12" and 1365 gives "13". An off-by-one in either limit fails here.
    for (auto [width, label] : {std::pair{1024, "10"}, std::pair{1226, "10"}, std::pair{1227, "12"},
                                std::pair{1364, "12"}, std::pair{1365, "13"}}) {
        app.m_pDisplay->m_nVirtualWidth = width;
        app.UpdateResolution();
        EXPECT_STREQ(app.m_szUIResolutionLabel, label) << width;
    }
    // The volume below is read from the game's options, and the game object exists once the
    // engines are initialised.
    app.InitEngines();
    // The scale is not linear. The three points fit minus the square of the distance from 100: 90
    // gives -(10 * 10) = -100, 0 gives -(100 * 100) = -10000, and 100 gives 0.
    for (auto [volume, expected] : {std::pair{90, -100}, std::pair{0, -10000}, std::pair{100, 0}}) {
        app.m_pGame->m_options.m_soundMovieVolume = volume;
        EXPECT_EQ(app.GetMovieVolume(), expected) << volume;
    }
}

// Follows start-up in its two stages: MakeWithEngines creates the screens and the game, and
// InitializeEngines then loads the cursors and makes the start screen active. The overrides come
// first because both the menu and the Lua script are needed during these stages.
TEST_F(CTarvonPellixTest, InitEnginesBuildsEveryScreenInOrderAndStartsOnTheStartScreen)
{
    Override("UI.menu", "menu { name 'START' label { area 0 0 1 1 } }\n");
    // Counts its own calls, so the check for 1 further down fails both when the function is
    // skipped and when it runs twice.
    Override("includes.lua", "function buildQuestsTable() questsBuilt = (questsBuilt or 0) + 1 end\n");
    CTarvonPellix& app = MakeWithEngines();

    // The order matters as well as the set: entry i is tested against the i-th engine of the
    // application's list. A new screen needs an entry at the same place here.
    std::vector<std::function<bool(CObject*)>> expected = {
        [](CObject* o) { return dynamic_cast<CVaultKeeper*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CTarvonProjector*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenAI*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenCharacter*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenCreateChar*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenCreateParty*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenInventory*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenJournal*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenLoad*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenMap*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenOptions*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenPriestSpell*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenSave*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenStart*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenWizSpell*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenWorld*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenStore*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenMultiPlayer*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenConnection*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenWorldMap*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenChapter*>(o) != nullptr; },
        [](CObject* o) { return dynamic_cast<CScreenMovies*>(o) != nullptr; },
    };
    // Must stop the test on a mismatch, because the loop below indexes the expected list by engine
    // and would run past its end if the application had more engines.
    ASSERT_EQ(app.m_engines.GetCount(), int(expected.size()));
    POSITION position = app.m_engines.GetHeadPosition();
    // GetNext returns the current element and moves the position on; after the tail the position
    // is null, which ends the loop.
    for (size_t i = 0; position; ++i)
        EXPECT_TRUE(expected[i](app.m_engines.GetNext(position))) << "engine " << i;
    ASSERT_NE(app.m_pGame, nullptr);
    EXPECT_EQ(app.m_pStartEngine, app.m_pVaultKeeper);
    EXPECT_EQ(app.m_background, CResRef("KQBACK"));
    lua_getglobal(L, "questsBuilt");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);

    // The keeper loads the cursors with the engines and hands over to the
    // start screen (in its state 3), which opens the start menu on the
    // update after the first run's logo.
    app.InitializeEngines();
    EXPECT_EQ(app.m_pCursor->m_bLoaded, 1);
    EXPECT_EQ(GameCursorGet(), app.m_pCursor);
    EXPECT_EQ(app.GetActiveEngine(), app.m_pScreenStart);
    EXPECT_EQ(app.m_pScreenStart->GetEngineState(), 3);
    EXPECT_EQ(app.m_bEngineActive, 1);
    EXPECT_FALSE(uiIsMenuOnStack("START"));
    app.m_pScreenStart->OnUpdate();
    app.m_pScreenStart->OnUpdate();
    EXPECT_TRUE(uiIsMenuOnStack("START"));

    // The cursor and the display's pointer drawing share the application's
    // pointer-drawn flag and position; the world screen can hide the pointer.
    const GameCursorServices& cursor = GameCursorGetServices();
    // A missing hook stops the test here, since the next line calls through it.
    ASSERT_NE(cursor.display, nullptr);
    EXPECT_EQ(cursor.display(), &app.GetDisplay()->m_vid);
    EXPECT_EQ(cursor.pointerDrawnFlag(), &app.m_bPointerDrawn);
    EXPECT_EQ(VidGetPointerHooks().pointerDrawnFlag(), &app.m_bPointerDrawn);
    app.m_lastMousePoint = CPoint{12, 34};
    EXPECT_EQ(VidGetPointerHooks().pointerPosition(), (CPoint{12, 34}));
    // A cursor has to be chosen before the display holds a pointer cell to compare; the cell
    // should be the cursor object's own, not a copy.
    app.m_pCursor->SetCursor(0, true, -1);
    EXPECT_EQ(app.GetDisplay()->m_vid.GetPointerCell(), &app.m_pCursor->m_cursors);
    // Setting the flag alone changes nothing on the display. The cursor's next Update notices it
    // and takes the pointer cell away.
    app.m_pScreenWorld->m_bHidePointer = 1;
    app.m_pCursor->Update();
    EXPECT_EQ(app.GetDisplay()->m_vid.GetPointerCell(), nullptr);
    EXPECT_EQ(app.GetDisplay()->m_vid.m_nPointerShown, 0);

    // Changing to another screen must take the start screen's menu off the stack, or it would stay
    // open over the world.
    app.SelectEngine(app.m_pScreenWorld);
    EXPECT_FALSE(uiIsMenuOnStack("START"));
}

// A script that raises an error and one that has no builder at all are told apart in the log. In
// both cases the Lua stack must be back at 0, because an error message or a nil left there would
// shift the indices of later callers.
TEST_F(CTarvonPellixTest, MissingQuestBuilderIsLoggedAndStartUpGoesOn)
{
    Override("includes.lua", "function buildQuestsTable() error('broken quests') end\n");
    LogCapture log;
    CTarvonPellix& app = MakeWithEngines();
    EXPECT_TRUE(log.Contains("broken quests"));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(app.m_engines.GetCount(), CTarvonPellix::kEngineCount);

    // The second half needs the new script in place of the first one, so the resources are reset
    // before the override and a further application is made.
    dimmResetAll();
    // Assigns nil rather than just leaving the function out, so that a definition from the first
    // half cannot answer the call.
    Override("includes.lua", "buildQuestsTable = nil\n");
    MakeWithEngines();
    EXPECT_TRUE(log.Contains("buildQuestsTable is missing"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// A session with the world screen active, the game clock running and the
// players in slots 0 (host) to 2.
class CTarvonPellixSessionTest : public TarvonAppTest {
protected:
    // Builds a session without opening any connection: the state, the slots and the times are put
    // straight into the network object. A session state of 1 stands for a running session in these
    // tests and 0 for one that has ended.
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        CTarvonPellix& app = MakeWithEngines();
        app.SelectEngine(app.m_pScreenWorld);
        m_net = &app.m_network;
        m_net->m_nSessionState = 1;
        // Slot numbers and player ids differ on purpose. Slot 1 holds id 12, so a test that passes
        // an id where a slot is wanted, or the reverse, does not pass by luck.
        SetSessionSlot(*m_net, 0, 11, "Host");
        SetSessionSlot(*m_net, 1, 12, "Ann");
        SetSessionSlot(*m_net, 2, 13, "Bob");
        // The last heartbeat and the times the players were last heard all start at kNow, so
        // elapsed time in the tests is simply the offset added to kNow.
        m_net->m_nLastHeartbeat = kNow;
        for (uint32_t& heard : m_net->m_lastHeard)
            heard = kNow;
        // The host's world screen re-sends its pause state every 450
        // updates; these tests count the heartbeat alone.
        app.m_pScreenWorld->m_nPauseStateResendCounter = 1 << 30;
    }
    // Runs exactly one update with the clock standing at the given tick. The clock stays frozen
    // afterwards, so a test that wants moving time has to release it.
    void UpdateAt(uint32_t ticks)
    {
        PellixFreezeTicks(ticks);
        m_app->Update();
    }

    // Larger than the fifteen-second limit, so times a little before it can be used without an
    // unsigned value dropping below zero.
    static constexpr uint32_t kNow = 100000;
    CNetwork* m_net = nullptr;
};

// The limit is strict and counts from the last beat sent. After 5000 ticks nothing goes out, after
// 5001 one does. The next period starts at kNow + 5001, so kNow + 10001 is exactly 5000 later and
// still silent, and kNow + 10002 sends.
TEST_F(CTarvonPellixSessionTest, HeartbeatGoesOutOncePerFiveSeconds)
{
    m_net->m_bHosting = 1;
    UpdateAt(kNow + 5000);
    EXPECT_EQ(m_net->m_nMessagesSent, 0u);
    UpdateAt(kNow + 5001);
    EXPECT_EQ(m_net->m_nMessagesSent, 1u);
    EXPECT_EQ(m_net->m_nLastSentSubtype, CMessageHeartbeat::kSubtype);
    EXPECT_EQ(m_net->m_nLastHeartbeat, kNow + 5001);
    UpdateAt(kNow + 10001);
    EXPECT_EQ(m_net->m_nMessagesSent, 1u);
    UpdateAt(kNow + 10002);
    EXPECT_EQ(m_net->m_nMessagesSent, 2u);

    // Early in the run the clock is below the period: no flood of beats.
    m_net->m_nLastHeartbeat = 0;
    // The heard times have to go back with the clock. Left at 100000 while the clock reads 1000,
    // an unsigned difference would wrap to a huge number and look like a very long silence.
    for (uint32_t& heard : m_net->m_lastHeard)
        heard = 0;
    // Taking 5000 from a clock of 1000 wraps to 4294963296 in 32 bits, so a test of the form "last
    // beat before now minus period" would send on each update. Two updates in a row show that it
    // does not.
    UpdateAt(1000);
    UpdateAt(1001);
    EXPECT_EQ(m_net->m_nMessagesSent, 2u);
    EXPECT_EQ(m_net->m_nSessionState, 1);
    // Outside a session nothing is sent.
    m_net->m_nSessionState = 0;
    // Far beyond the period, so the ended session is the one thing that holds the beat back.
    UpdateAt(kNow + 60000);
    EXPECT_EQ(m_net->m_nMessagesSent, 2u);
}

// The running program as host of a two-machine session: its update sends
// the heartbeat frame itself, and the client finds it from slot 0.
TEST_F(CTarvonPellixSessionTest, HeartbeatReachesTheClientFromTheRunningHost)
{
    CNetwork client;
    CSessionHarness harness({m_net, &client});
    // The times are set again after the harness has joined the two networks, so the five seconds
    // count from kNow whatever joining them did.
    m_net->m_nLastHeartbeat = kNow;
    for (uint32_t& heard : m_net->m_lastHeard)
        heard = kNow;
    // The frame loop pumps the host's network after the update.
    auto received = [&] {
        // The host is pumped before the client, so a frame queued by the update crosses within a
        // single call of this helper.
        m_net->PumpMessages();
        client.PumpMessages();
        std::vector<std::string> frames;
        // Starts at a number that is no slot, so the check for 0 passes only if FetchNextMessage
        // really wrote the sender.
        int slot = -2;
        uint32_t length = 0;
        while (uint8_t* frame = client.FetchNextMessage(&slot, nullptr, &length)) {
            EXPECT_EQ(slot, 0);
            frames.emplace_back(reinterpret_cast<const char*>(frame), length);
            // The fetched frame belongs to the caller; its bytes are copied into the string first.
            delete[] frame;
        }
        return frames;
    };
    UpdateAt(kNow + 5000);
    EXPECT_TRUE(received().empty());
    UpdateAt(kNow + 5001);
    // The length is given because the bytes contain zeros: built from the pointer alone, the
    // string would end after its third byte.
    const std::string heartbeat("\xFF\x43\x91\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 15);
    EXPECT_EQ(received(), std::vector<std::string>{heartbeat});
}

// The limit is strict here too. At kNow + 15000 slot 1, last heard one tick earlier, has been
// silent for 15001 ticks and is dropped, while slot 2 stands at exactly 15000 and stays. One tick
// later slot 2 goes as well. A dropped player shows as an empty name, and the session itself goes
// on.
TEST_F(CTarvonPellixSessionTest, HostDropsPlayersSilentForMoreThanFifteenSeconds)
{
    m_net->m_bHosting = 1;
    m_net->m_lastHeard[1] = kNow - 1;
    UpdateAt(kNow + 15000);
    CString name;
    m_net->GetPlayerName(1, name);
    EXPECT_EQ(name, "");
    m_net->GetPlayerName(2, name);
    EXPECT_EQ(name, "Bob");
    UpdateAt(kNow + 15001);
    m_net->GetPlayerName(2, name);
    EXPECT_EQ(name, "");
    // The host never drops itself.
    m_net->GetPlayerName(0, name);
    EXPECT_EQ(name, "Host");
    EXPECT_EQ(m_net->m_nSessionState, 1);
}

// The same fifteen seconds seen from a client: it does not drop a slot but gives up the session
// and moves to the connection screen.
TEST_F(CTarvonPellixSessionTest, ClientLeavesWhenTheHostIsSilentWhileTheClockRuns)
{
    UpdateAt(kNow + 15000);
    EXPECT_EQ(m_net->m_nSessionState, 1);
    // Raised before the silence is found, to show that leaving clears it. The flag alone is enough
    // to end a session, so one left set could close the next session too.
    m_app->m_messenger.m_bSessionClosed = 1;
    UpdateAt(kNow + 15001);
    EXPECT_EQ(m_net->m_nSessionState, 0);
    EXPECT_EQ(m_net->m_nLastLeaveReason, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenConnection);
    // No reason was recorded: the general text shows.
    EXPECT_EQ(GameLuaGetNumber("TEXT_popup_info", 0), double(0xF004A2));
    EXPECT_EQ(m_app->m_pScreenMultiPlayer->m_nNotifiedState, 0);
    EXPECT_EQ(m_app->m_messenger.m_bSessionClosed, 0);
}

// The automation's frame clock passes game time many times faster than the
// wall clock: twenty seconds of frames are not twenty seconds of a silent
// host, while the host's heartbeat still counts the real time.
TEST_F(CTarvonPellixSessionTest, FramesOfTheAutomationClockAreNoSilence)
{
    PellixUnfreezeTicks();
    // Silence is measured on the real clock, so the heard times and the last heartbeat are moved
    // from kNow onto real ticks before the updates start.
    const uint32_t real = PellixGetRealTicks();
    for (uint32_t& heard : m_net->m_lastHeard)
        heard = real;
    m_net->m_nLastHeartbeat = real;
    PellixStartFrameClock(kNow);
    // Each step moves the game clock about one second on while the loop itself takes hardly any
    // real time, so the game clock passes the fifteen-second limit and the real one does not.
    for (int second = 0; second < 20; ++second) {
        PellixStepFrameClock(1);
        m_app->Update();
    }
    EXPECT_GE(PellixGetTicks(), kNow + 20000);
    EXPECT_EQ(m_net->m_nSessionState, 1);
    EXPECT_EQ(m_net->m_nMessagesSent, 0u);
    // Hands the clock back, as it is reached through free functions and not owned by the fixture.
    PellixUnfreezeTicks();
}

// A lost session saves the host's game under its save name before the game
// goes; a client keeps nothing of the host's world.
TEST_F(CTarvonPellixSessionTest, ALostSessionSavesTheGameOnTheHostOnly)
{
    // Both roles run on the same application, host first. The first pass tears the game down and
    // leaves the world screen, so the progress flag, the active screen and the session state are
    // all set again at the top of each pass.
    for (const uint8_t hosting : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(hosting ? "host" : "client");
        CVasGame& game = *m_app->m_pGame;
        game.m_bGameInProgress = 1;
        // The two passes use different save names; otherwise the file saved by the host would be
        // found in the client's pass.
        game.m_sLastSaveName = hosting ? "lost-host" : "lost-client";
        m_app->SelectEngine(m_app->m_pScreenWorld);
        m_net->m_nSessionState = 1;
        m_net->m_bHosting = hosting;
        m_app->m_messenger.m_bSessionClosed = 1;
        // One tick after the set-up, so neither the heartbeat nor the silence limit has a part in
        // what follows.
        UpdateAt(kNow + 1);
        EXPECT_EQ(m_net->m_nSessionState, 0);
        EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenConnection);
        EXPECT_EQ(game.m_bGameInProgress, 0) << "the game is torn down";
        // The session is gone by the save: the folder is the one outside it.
        game.m_sLastSaveName = hosting ? "lost-host" : "lost-client";
        // The path is built from the save name just set, which is why the name is assigned again
        // after the game has been torn down.
        const std::string saved = dimmResolvePath((game.GetSaveGamePath() + "/TARVON.gam").GetString());
        EXPECT_EQ(std::filesystem::exists(saved), hosting != 0);
    }
}

// The host records a departed player that had a slot; a client, a player
// without a slot and a game out of session record nothing.
TEST_F(CTarvonPellixSessionTest, OnPlayerLeftRecordsDepartedPlayersOnTheHost)
{
    CGameMessenger& messenger = m_app->m_messenger;
    // The four rows change one condition at a time: a host losing id 12 from slot 1 records it, id
    // 99 has no slot, the third row is a client, and the fourth has no session.
    struct Case {
        uint8_t hosting;
        int32_t session;
        uint32_t player;
        bool recorded;
    } cases[] = {{1, 1, 12, true}, {1, 1, 99, false}, {0, 1, 13, false}, {1, 0, 13, false}};
    for (const Case& c : cases) {
        // Cleared for each case, so an id recorded by an earlier row cannot be mistaken for this
        // one.
        for (uint32_t& departed : messenger.m_departedPlayers)
            departed = 0;
        m_net->m_bHosting = c.hosting;
        m_net->m_nSessionState = c.session;
        m_app->OnPlayerLeft(c.player);
        EXPECT_EQ(messenger.m_departedPlayers[0] == c.player, c.recorded) << c.player << " " << int(c.hosting);
    }
}

// A joining player takes over a slot whose heard time may be old. Unless the host refreshes it, a
// player joining at kNow + 20000 into a slot last heard at kNow would be dropped as silent at the
// next check. A client leaves the time alone.
TEST_F(CTarvonPellixSessionTest, JoinedPlayerIsHeardFromNowOnTheHost)
{
    PellixFreezeTicks(kNow + 9000);
    m_net->m_bHosting = 0;
    m_app->OnPlayerJoined(2, "Bob");
    EXPECT_EQ(m_net->m_lastHeard[2], kNow);
    m_net->m_bHosting = 1;
    m_app->OnPlayerJoined(2, "Bob");
    EXPECT_EQ(m_net->m_lastHeard[2], kNow + 9000);
    // Nothing is checked afterwards; the point is that the call returns without harm.
    m_app->OnPlayerJoined(6, "Nobody"); // no such slot
    PellixUnfreezeTicks();
}

// 20000 ticks are beyond the limit, so each case would lose the session if silence counted. One
// case holds the clock on the world screen, the other leaves it free but shows the journal.
TEST_F(CTarvonPellixSessionTest, SilenceDoesNotCountWhileTheClockIsHeldOrAnotherScreenShows)
{
    struct Case {
        const char* what;
        bool hold;
        bool worldActive;
    };
    for (Case c : {Case{"store holds the clock", true, true}, Case{"journal showing", false, false}}) {
        for (uint32_t& heard : m_net->m_lastHeard)
            heard = kNow;
        m_app->m_pScreenWorld->m_bClockHeld = c.hold ? 1 : 0;
        // The cast gives both branches of the conditional a common pointer type, as the two screen
        // classes do not convert to each other.
        m_app->SelectEngine(c.worldActive ? static_cast<CWarp*>(m_app->m_pScreenWorld) : m_app->m_pScreenJournal);
        UpdateAt(kNow + 20000);
        EXPECT_EQ(m_net->m_nSessionState, 1) << c.what;
        // The times are refreshed, so the silence starts again from here.
        for (uint32_t heard : m_net->m_lastHeard)
            EXPECT_EQ(heard, kNow + 20000) << c.what;
    }
}

// QuitRequested returns 0 to keep the program running and puts the quit menu up as overlay. The
// overlay that was showing is remembered in a Lua global, so it can be put back later.
TEST_F(CTarvonPellixTest, QuitOpensTheQuitMenuAndKeepsRunning)
{
    Override("UI.menu", "menu { name 'QuitMenu' label { area 0 0 1 1 } }\n"
                        "menu { name 'HUD' label { area 0 0 1 1 } }\n");
    MakeWithEngines();
    uiSetOverlayMenu("HUD");
    // The menu library's function is the road; it is watched on the way.
    ASSERT_EQ(luaL_dostring(L, "local set = Vastrium_SetOverlay\n"
                               "function Vastrium_SetOverlay(name) overlayAsked = name; set(name) end"),
              0);
    EXPECT_EQ(m_app->QuitRequested(), 0);
    EXPECT_STREQ(uiGetOverlayMenuName(), "QuitMenu");
    lua_getglobal(L, "oldOverlayMenuName");
    EXPECT_STREQ(lua_tostring(L, -1), "HUD");
    lua_getglobal(L, "overlayAsked");
    EXPECT_STREQ(lua_tostring(L, -1), "QuitMenu");
    lua_pop(L, 2);

    // With no overlay showing, the remembered name must become nil. "HUD" left from the first
    // request would bring back the wrong overlay.
    uiSetOverlayMenu(nullptr);
    EXPECT_EQ(m_app->QuitRequested(), 0);
    lua_getglobal(L, "oldOverlayMenuName");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

// No quit menu is defined here, so the request ends the process with code 0 after the options have
// been saved.
TEST_F(CTarvonPellixTest, QuitWithoutAQuitMenuEndsNormally)
{
    DefinePrintIni();
    MakeWithEngines();
    LoadSettings("Tarvon");
    m_app->m_pGame->m_options.m_soundFXVolume = 12;
    // The call runs in a child process, so this process and its application live on. The settings
    // file the child wrote is on disk and can be read here afterwards.
    EXPECT_EXIT(m_app->QuitRequested(), ::testing::ExitedWithCode(0), "");
    EXPECT_NE(m_home.ReadFile("Tarvon.lua").find("\"Volume SFX\", \"12\""), std::string::npos);
}

TEST_F(CTarvonPellixTest, TerminationSignalEndsAtTheNextUpdateWithOptionsSaved)
{
    DefinePrintIni();
    MakeWithEngines();
    LoadSettings("Tarvon");
    // A service manager's stop and a terminal's interrupt alike.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Gives each signal its own number, so the file left by the first round cannot satisfy the
        // second. Where SIGTERM is 15 and SIGINT is 2, the volumes are 28 and 15.
        const int volume = 13 + signal;
        m_app->m_pGame->m_options.m_soundFXVolume = volume;
        auto terminateThenUpdate = [this, signal] {
            // The signal is raised inside the child. The process must survive it until Update,
            // which saves the options and exits with code 0; dying from the signal itself would
            // not count as a normal exit.
            std::raise(signal);
            m_app->Update();
        };
        EXPECT_EXIT(terminateThenUpdate(), ::testing::ExitedWithCode(0), "");
        EXPECT_NE(m_home.ReadFile("Tarvon.lua").find("\"Volume SFX\", \"" + std::to_string(volume) + "\""),
                  std::string::npos);
    }
}

// The frame loop obeys a stop from outside even while the window is
// minimised and nothing else of the frame runs.
TEST_F(CTarvonPellixTest, TerminationSignalEndsTheRunWhileTheWindowIsMinimised)
{
    DefinePrintIni();
    MakeWithEngines();
    auto* display = new FakeDisplay;
    display->m_flags = SDL_WINDOW_MINIMIZED;
    // The display made at start is freed before its pointer is replaced, since nothing else would
    // still refer to it.
    delete m_app->m_pDisplay;
    m_app->m_pDisplay = display;
    auto terminateThenFrame = [] {
        std::raise(SIGTERM);
        FrameCallback();
        std::exit(3);  // the frame went by without ending the run
    };
    EXPECT_EXIT(terminateThenFrame(), ::testing::ExitedWithCode(0), "");
}

// Reads the whole file as bytes, without line-end translation. A file that cannot be opened gives
// an empty string, so a check that some text is absent passes for a missing file too and needs a
// second check that other text is present.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit code and the saving of options both depend on the first argument: -1 copies the options
// into the settings, writes them and ends with 0; 7 writes the settings without the options and
// ends with 1.
TEST_F(CTarvonPellixTest, ShutDownSavesOptionsThenSettingsAndEnds)
{
    DefinePrintIni();
    MakeWithEngines();
    m_app->m_pGame->m_options.m_soundMusicVolume = 55;
    LoadSettings("Tarvon");
    EXPECT_EXIT(m_app->ShutDown(-1, nullptr, nullptr), ::testing::ExitedWithCode(0), "");
    // The options reached the settings file written on the way out.
    EXPECT_THAT(ReadFile(m_home.Path() + "/Tarvon.lua"), HasSubstr("\"Volume Music\", \"55\""));

    // Any other code keeps the options as they were, saves the settings and
    // ends as a failure.
    std::remove((m_home.Path() + "/Tarvon.lua").c_str());
    // Gives the settings something recognisable, which proves below that the file was written at
    // all. Without it, the missing music volume could just mean a missing file.
    WritePrivateProfileString("Program Options", "Marker", "1");
    // The earlier shutdown copied the volume into the settings of its own child process, so this
    // process's settings still lack it.
    EXPECT_EXIT(m_app->ShutDown(7, "src/x.cpp", nullptr), ::testing::ExitedWithCode(1), "");
    const std::string saved = ReadFile(m_home.Path() + "/Tarvon.lua");
    EXPECT_THAT(saved, HasSubstr("Marker"));
    EXPECT_THAT(saved, ::testing::Not(HasSubstr("Volume Music")));

    // The quit menu's way out goes the same road as code -1.
    std::remove((m_home.Path() + "/Tarvon.lua").c_str());
    // The option in this process is still 55, and the file was removed just before, so the number
    // found afterwards comes from this call.
    EXPECT_EXIT(luaL_dostring(L, "Vastrium_ShutdownGame()"), ::testing::ExitedWithCode(0), "");
    EXPECT_THAT(ReadFile(m_home.Path() + "/Tarvon.lua"), HasSubstr("\"Volume Music\", \"55\""));
}

// A started mixer over the recording OpenAL, installed as the program's.
class CTarvonPellixMixerTest : public TarvonAppTest {
protected:
    // The mixer is installed and started before a test makes its application. It gets 21 channels,
    // the number the application itself reports.
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        SoundSetMixer(&m_mixer);
        m_mixer.Initialize(8, 21);
        ASSERT_TRUE(m_mixer.IsMusicEnabled());
    }
    // The application goes first, while the mixer it may still use is working; then the mixer
    // shuts down, and the base fixture comes last.
    void TearDown() override
    {
        m_app.reset();
        m_mixer.CleanUp();
        TarvonAppTest::TearDown();
    }

    // Declared before the mixer, so it is constructed first and destroyed last: the mixer still
    // has a sound library to call while it is being destroyed.
    FakeAL m_al;
    CSoundMixer m_mixer;
};

// The program ends through exit without destroying its application object:
// the sound's device must be closed by then.
TEST_F(CTarvonPellixMixerTest, ShutDownClosesTheAudioDeviceBeforeTheProcessEnds)
{
    DefinePrintIni();
    MakeWithEngines();
    ASSERT_TRUE(m_al.deviceOpen);
    // The fixture started the mixer, not the application, so the flag that tells the application
    // its sound is running is set by hand.
    m_app->m_bSoundRunning = 1;
    auto quit = [this] {
        // The handler runs during exit, after ShutDown has done its work, and reports to standard
        // error, which is the stream EXPECT_EXIT matches against its last argument. Exit does not
        // unwind the stack, so the fixture and its fake device still exist then.
        std::atexit([] {
            std::fprintf(stderr, "device open at exit: %d\n", FakeAL::current && FakeAL::current->deviceOpen ? 1 : 0);
        });
        m_app->ShutDown(-1, nullptr, nullptr);
    };
    EXPECT_EXIT(quit(), ::testing::ExitedWithCode(0), "device open at exit: 0");
}

TEST_F(CTarvonPellixMixerTest, LoadOptionsReachesGameApplicationAndMixer)
{
    // -1 is outside the range of a volume and comes out as 100 after loading.
    WritePrivateProfileString("Program Options", "Volume Music", "-1");
    WritePrivateProfileString("Program Options", "Volume Voices", "30");
    WritePrivateProfileString("Program Options", "Volume Ambients", "40");
    WritePrivateProfileString("Program Options", "Volume SFX", "50");
    WritePrivateProfileString("Program Options", "SR Curve Radius", "5000");
    WritePrivateProfileString("Program Options", "Debug Mode", "1");
    CTarvonPellix& app = MakeWithEngines();
    app.LoadOptions();
    EXPECT_EQ(app.m_pGame->m_options.m_soundMusicVolume, 100);
    // The sequencer's full scale.
    EXPECT_EQ(musGetVolume(), 0x7FFF);
    // Channels by volume group: interface voices, ambients, effects, party
    // voices, shared ambients.
    for (auto [channel, volume] : {std::pair{0, 30}, std::pair{1, 40}, std::pair{2, 50}, std::pair{9, 30},
                                   std::pair{17, 40}, std::pair{20, 50}})
        EXPECT_EQ(m_mixer.GetChannelVolume(channel, 1), volume) << channel;
    // The 5000 written above is cut down to 2048.
    EXPECT_EQ(app.m_nSRCurveRadius, 2048);
    EXPECT_EQ(app.m_pScreenWorld->m_bDebugMode, 1);

    // Written back under the settings' names.
    app.m_pGame->m_options.m_toolTips = 42;
    app.SaveOptions();
    // SaveOptions goes the other way, from the game's options to the settings. The music volume is
    // stored as the 100 it was resolved to, not as the -1 first written.
    EXPECT_EQ(GetPrivateProfileInt("Program Options", "Tooltips", 0), 42);
    EXPECT_EQ(GetPrivateProfileInt("Program Options", "Volume Music", 0), 100);
}

TEST_F(CTarvonPellixMixerTest, SongListAndChannelsComeFromTheirTables)
{
    Override("SONGLIST.2da", datakit::TwoDAWriter()
                                 .Columns({"NAME", "RESREF"})
                                 .Row("0", {"No_music", "****"})
                                 .Row("1", {"Town", "TOWN1"})
                                 .Row("2", {"Battle", "BATTLE"})
                                 .Build());
    datakit::TwoDAWriter channels;
    channels.Columns({"VOLUME"});
    // Each channel gets a volume of its own, 50 plus its number, so a shifted or swapped row shows
    // up: channel 0 has 50 and channel 20 has 70.
    for (int i = 0; i < 21; ++i)
        channels.Row(std::to_string(i), {std::to_string(50 + i)});
    Override("SNDCHANN.2da", channels.Build());
    CTarvonPellix& app = MakeWithEngines();
    app.LoadSongList();
    EXPECT_EQ(m_mixer.GetSongCount(), 3);
    for (int i = 0; i < 21; ++i) {
        // The mixer keeps channel 0 at type 0.
        const bool exclusive = i >= 6 && i <= 12;
        EXPECT_EQ(m_mixer.GetChannelType(i), exclusive ? 3 : 0) << i;
        EXPECT_EQ(m_mixer.GetChannelBaseVolume(i), 50 + i) << i;
    }

    // An empty song table hands nothing over.
    dimmResetAll();
    Override("SONGLIST.2da", datakit::TwoDAWriter().Columns({"NAME", "RESREF"}).Build());
    MakeWithEngines().LoadSongList();
    // The mixer belongs to the fixture and outlives the first application. It still holds the
    // three songs, since the empty table was not passed on to it; passing it on would give 0.
    EXPECT_EQ(m_mixer.GetSongCount(), 3);
}

TEST_F(CTarvonPellixMixerTest, StartingTheSoundLoadsTheSongList)
{
    // The list loads without the NAME column as well, so only RESREF is required.
    Override("SONGLIST.2da", datakit::TwoDAWriter().Columns({"RESREF"}).Row("0", {"A"}).Row("1", {"B"}).Build());
    // The fixture has already started the mixer. It is shut down so that the start below goes
    // through the application's own service, which loads the songs as part of starting.
    m_mixer.CleanUp();
    CTarvonPellix& app = MakeWithEngines();
    ASSERT_NE(PellixGetAppServices().initSound, nullptr);
    EXPECT_TRUE(PellixGetAppServices().initSound(8, app.GetSoundChannelCount()));
    EXPECT_EQ(m_mixer.GetSongCount(), 2);
}

// The tables the program loads at start: engine strings through ENGINEST
// onto the talk table, and the three texts of slot 44 among them.
TEST_F(CTarvonPellixTest, StartUpMapsEngineStringsOntoTheTalkTable)
{
    // Entry i reads "text i", so an expected text names the talk-table number it came from.
    std::vector<datakit::TlkEntry> entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back({1, "", 0, 0, "text " + std::to_string(i)});
    m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
    datakit::TwoDAWriter engine;
    engine.Columns({"STRREF"});
    // Pairs of engine string row and talk-table number. An engine string is asked for as 0xF00000
    // plus its row, so {1, 2} makes 0xF00001 read "text 2".
    const std::pair<int, int> mapped[] = {{0, 1}, {1, 2}, {0x341, 5}, {0x405, 6}, {0x471, 7}, {0x3C5, 4}, {0x444, 3}};
    // All rows up to the highest mapped one are written, since a row's place gives its number;
    // rows that are not mapped get 0.
    for (int row = 0; row <= 0x471; ++row) { // 0x414 stays 0
        int strref = 0;
        for (auto [at, ref] : mapped)
            strref = row == at ? ref : strref;
        engine.Row(std::to_string(row), {std::to_string(strref)});
    }
    Override("ENGINEST.2da", engine.Build());
    WritePrivateProfileString("Program Options", "Strref On", "1");

    CTarvonPellix& app = MakeWithEngines();
    struct Case {
        uint32_t strref;
        const char* plain;
    } cases[] = {{0xF00000, "text 1"}, {0xF00001, "text 2"}, {0xF00002, ""}, {0xF00500, ""}, {3, "text 3"}};
    for (const Case& c : cases) {
        CStringTableEntry entry;
        ASSERT_TRUE(app.m_stringTable.Fetch(c.strref, entry, true)) << std::hex << c.strref;
        EXPECT_STREQ(entry.m_text.GetString(), c.plain) << std::hex << c.strref;
    }
    // The number display follows "Strref On"; female lines share the table.
    CStringTableEntry entry;
    // Without the third argument the number is put in front. It is the talk-table number 2, not
    // the engine number asked for.
    ASSERT_TRUE(app.m_stringTable.Fetch(0xF00001, entry));
    EXPECT_STREQ(entry.m_text.GetString(), "2 : text 2");
    app.m_stringTable.m_bStrrefOn = false;
    app.m_stringTable.m_nCurrentTable = 1;
    ASSERT_TRUE(app.m_stringTable.Fetch(0xF00001, entry));
    EXPECT_STREQ(entry.m_text.GetString(), "text 2");

    CString a, b, c;
    // The three texts come from rows 0x341, 0x471 and 0x405 in that order, which is not the order
    // of the rows.
    app.GetEngineTexts(a, b, c);
    EXPECT_STREQ(a.GetString(), "text 5");
    EXPECT_STREQ(b.GetString(), "text 7");
    EXPECT_STREQ(c.GetString(), "text 6");
    // An engine string mapped to no string says nothing.
    app.OnSessionStart(a, b, c);
    EXPECT_STREQ(a.GetString(), "");
    EXPECT_STREQ(b.GetString(), "text 4");
    EXPECT_STREQ(c.GetString(), "text 3");
    const CString pieces = app.BuildPieceText();
    EXPECT_EQ(pieces.GetLength(), 6);
    // The text is the same at each call, so two callers can compare theirs.
    EXPECT_STREQ(pieces.GetString(), app.BuildPieceText().GetString());
}

TEST_F(CTarvonPellixTest, ChannelQueriesNeedTheGame)
{
    CTarvonPellix& app = Make();
    // Channel 7 is positional in the list below, so the 0 here comes from the game not existing
    // yet.
    EXPECT_EQ(app.IsChannelPositional(7), 0);
    EXPECT_EQ(app.DucksDialogChannel(), 0);
    app.InitEngines();
    std::vector<int32_t> positional;
    for (int channel = 0; channel <= 21; ++channel)
        positional.push_back(app.IsChannelPositional(channel));
    // One answer per channel from 0 on. Channels 0, 1, 5, 16 and 17 are not positional, and
    // neither is 21, which lies one past the 21 channels.
    EXPECT_THAT(positional, ElementsAre(0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0));
    // The mode word is read at each query, so entering dialog turns the answer from 0 to 1.
    app.m_pGame->m_nModeWord = CVasGame::kDialogMode;
    EXPECT_EQ(app.DucksDialogChannel(), 1);
}

// Goes through the free function with printf-style arguments; the formatted line must arrive whole
// in the world screen's message box of a game in progress.
TEST_F(CTarvonPellixTest, WorldMessagesGoToTheWorldScreenLog)
{
    CTarvonPellix& app = MakeWithEngines();
    app.m_pGame->m_bGameInProgress = 1;
    DisplayWorldMessage("%s has %d items", "Ann", 3);
    EXPECT_THAT(MessageBoxLines(), ElementsAre("Ann has 3 items"));
}

TEST_F(CTarvonPellixTest, SteamGlueAndBitmapFontsAreConnectedForTheRun)
{
    // Has to exist before Make, as the message is logged while the application is being
    // constructed.
    LogCapture log;
    CTarvonPellix& app = Make();
    // No client library here: the glue stays inactive.
    EXPECT_TRUE(log.Contains("Steam not found"));
    EXPECT_FALSE(app.m_steam.IsActive());
    // Connected before the resource manager starts: the Workshop sync runs
    // before the content archives are mounted, the pump once per update.
    EXPECT_NE(dimmGetWorkshopHooks().pSync, nullptr);
    EXPECT_NE(dimmGetWorkshopHooks().pIsSyncDone, nullptr);
    EXPECT_TRUE(dimmGetWorkshopHooks().pIsSyncDone());
    EXPECT_NE(PellixGetAppServices().pumpClientCallbacks, nullptr);
    EXPECT_NE(GetTextFontServices().bitmapFont, nullptr);

    // Its messages reach the world screen's log once the screens exist.
    app.InitEngines();
    app.m_pGame->m_bGameInProgress = 1;
    app.m_steam.UploadMod("mymod");
    const std::vector<std::string> lines = MessageBoxLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("connection to steam is required"));

    // Destroying the application must take its hooks out again; left in place, they would lead
    // into an object that is gone.
    m_app.reset();
    EXPECT_EQ(dimmGetWorkshopHooks().pSync, nullptr);
    EXPECT_EQ(PellixGetAppServices().pumpClientCallbacks, nullptr);
}

} // namespace

// The play test hosts a game it saved alone by copying the save into the
// session saves, as a player does by hand: the whole folder arrives; a name
// that is not a plain folder name, or no saved game, copies nothing.
TEST_F(CTarvonPellixTest, AGameSavedAloneIsCopiedIntoTheSessionSavesByItsFolderName)
{
    MakeWithEngines();
    // Kept for comparison: the copied file must match these bytes, and so must the original after
    // the copying.
    const std::string game = datakit::WriteGameFile(datakit::GameFileContent());
    m_home.WriteFile("save/000000003-Sample/TARVON.gam", game);
    m_home.WriteFile("save/000000003-Sample/TARVON.SAV", "SAV V1.0");
    // An older copy of the same name goes first.
    m_home.WriteFile("mpsave/000000003-Sample/STALE.bmp", "old");
    // A real saved game that the second case's path leads to. The copy is thus refused because of
    // the name, not because nothing is there.
    m_home.WriteFile("save/Elsewhere/TARVON.gam", game);
    const struct {
        const char* name;
        bool copied;
        const char* line;
    } cases[] = {
        {"000000003-Sample", true, nullptr},
        {"../save/Elsewhere", false, "refused the saved-game name"},
        {"", false, "refused the saved-game name"},
        {"000000009-Missing", false, "no saved game \"000000009-Missing\" to copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of 1 covers this call's log alone.
        LogCapture log;
        lua_getglobal(L, "Vastrium_CopySaveForSessions");
        lua_pushstring(L, c.name);
        // A refusal comes back as false, not as a Lua error, so the call itself succeeds in all
        // four cases.
        ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
        EXPECT_EQ(lua_toboolean(L, -1) != 0, c.copied);
        lua_pop(L, 1);
        if (c.line) {
            EXPECT_EQ(log.Count(c.line), 1u);
        }
    }
    EXPECT_EQ(m_home.ReadFile("mpsave/000000003-Sample/TARVON.gam"), game);
    EXPECT_EQ(m_home.ReadFile("mpsave/000000003-Sample/TARVON.SAV"), "SAV V1.0");
    // The stale file would survive if the new files were just copied over the old folder; its
    // absence shows that the folder was replaced.
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/mpsave/000000003-Sample/STALE.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/mpsave/Elsewhere"));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/mpsave/000000009-Missing"));
    // The single game's save stays.
    EXPECT_EQ(m_home.ReadFile("save/000000003-Sample/TARVON.gam"), game);
}
