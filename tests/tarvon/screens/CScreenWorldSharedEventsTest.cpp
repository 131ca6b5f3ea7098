// Events that stop play for everybody, in the running application: movies
// asked for by scripts and by clients, rests, the host's pending requests
// and their order, and the death screen with its two choices.
#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/datakit/WebmWriter.h"

#include <cstring>
#include <functional>

namespace {

class CScreenWorldSharedEventsTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        TempDir dir;
        datakit::WebmClipSpec spec;
        spec.frames = 3;
        const std::string clip = datakit::WebmMakeClip(spec, dir.Path());
        ASSERT_FALSE(clip.empty());
        for (const char* name : {"INTRO", "DEATHAND"})
            Override(std::string(name) + ".WBM", clip);
        Override("CHPTXT2.2DA", datakit::TwoDAWriter("4")
                                    .Columns({"0", "1"})
                                    .Row("SWITCH", {"DEFAULT", "DEFAULT"})
                                    .Row("DEFAULT", {"1", "2"})
                                    .Build());
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_projector = m_app->m_pProjector;
        delete m_app->m_pDisplay;
        m_app->m_pDisplay = new FakeDisplay;
        OpenTarvonLUABindings(PellixGetLua());
        datakit::MenuTextWriter w;
        for (const char* name : {"CHAPTER", "WORLD_DEATH", "LOAD"})
            w.Open("menu").Line(std::string("name '") + name + "'").Open("label").Line("area 0 0 10 10").Close().Close();
        uiLoadMenuText(w.Str().data(), int(w.Str().size()));
        m_app->m_pActiveEngine = m_world;
    }
    void TearDown() override
    {
        m_app->m_network.m_nSessionState = 0;
        CScreenWorldTest::TearDown();
    }
    void EndMovie()
    {
        for (int i = 0; i < 50 && m_app->GetActiveEngine() == m_projector; ++i) {
            m_projector->OnUpdate();
            m_projector->OnRender();
        }
    }
    CTarvonProjector* m_projector = nullptr;
};

TEST_F(CScreenWorldSharedEventsTest, AScriptsMovieInSinglePlayerPlaysAtTheNextUpdate)
{
    EXPECT_FALSE(m_world->StartMovie(CResRef("INTRO"), 0, 1));
    EXPECT_EQ(m_app->GetActiveEngine(), m_world) << "not at once";
    m_world->UpdateGameState(1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_projector);
    EXPECT_EQ(m_world->m_pendingMovie, CResRef());
    EndMovie();
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
}

TEST_F(CScreenWorldSharedEventsTest, AClientsMovieIsPlayedByTheHostForEverybody)
{
    Session(false);
    EXPECT_FALSE(m_world->StartMovie(CResRef("INTRO"), 0, 0));
    EXPECT_EQ(m_app->GetActiveEngine(), m_world) << "the client waits for the host's word";
    const std::vector<std::string> asked = Sent('N', 'R');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].substr(asked[0].size() - 6), std::string("\x05" "INTRO"));
    ASSERT_TRUE(Deliver(0, 'N', 'A', std::string("\x05") + "INTRO"));
    EXPECT_EQ(m_app->GetActiveEngine(), m_projector);
    EndMovie();

    // On the host: the request plays for everybody, with the game paused,
    // joining closed and the host waiting for every player.
    Session(true);
    m_game->m_multiplayerSettings.m_acceptJoins = 1;
    ASSERT_TRUE(Deliver(1, 'N', 'R', std::string("\x05") + "INTRO"));
    EXPECT_EQ(m_app->GetActiveEngine(), m_projector);
    const std::vector<std::string> told = Sent('N', 'A');
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(m_world->m_bWaitingForPlayers, 1);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_acceptJoins, 0);
    EndMovie();
    EXPECT_FALSE(m_world->FinishSharedEvent());
    ASSERT_TRUE(Deliver(1, 'S', 'S', "S1"));
    EXPECT_TRUE(m_world->FinishSharedEvent());
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_acceptJoins, 1);

    // The day and night movies are never played for everybody; a short
    // frame is refused with a line naming it.
    m_app->m_network.ClearSentPackets();
    ASSERT_TRUE(Deliver(1, 'N', 'R', std::string("\x08") + "DAYNITE2"));
    EXPECT_TRUE(Sent('N', 'A').empty());
    LogCapture log;
    EXPECT_FALSE(Deliver(1, 'N', 'R', std::string("\x07") + "INT"));
    EXPECT_EQ(log.Count("Movie request packet"), 1u);
}

// The pointer is not forced over a movie; when no movie started it is
// forced again at once, except in a cut-scene, which hides it.
TEST_F(CScreenWorldSharedEventsTest, ThePointerIsNotForcedOverAMovieAndComesBackWhenNoneStarted)
{
    struct Case {
        const char* name;
        bool disabled;
        int32_t inputState;
        bool plays;
        int32_t alwaysShown; // right after the start
    };
    const Case cases[] = {
        {"INTRO", false, CVasGame::kInputNormal, true, 0},
        {"NOSUCH", false, CVasGame::kInputNormal, false, 1},
        {"INTRO", true, CVasGame::kInputNormal, false, 1},
        {"NOSUCH", false, 0x1016E, false, 0},
        {"INTRO", true, 0x3016E, false, 0},
    };
    CGameCursor* cursor = GameCursorGet();
    ASSERT_NE(cursor, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.disabled ? " disabled " : " ") + std::to_string(c.inputState));
        m_app->m_pActiveEngine = m_world;
        m_app->m_appOptions.m_bDisableMovies = c.disabled ? 1 : 0;
        m_game->m_nGameInputState = c.inputState;
        cursor->m_bAlwaysShown = 1;
        EXPECT_TRUE(m_world->StartMovie(CResRef(c.name), 0, 0));
        EXPECT_EQ(m_app->GetActiveEngine() == m_projector, c.plays);
        EXPECT_EQ(cursor->m_bAlwaysShown, c.alwaysShown);
        EXPECT_EQ(m_world->m_currentMovie, CResRef()) << "no movie is current once it was handed on";
        if (c.plays) {
            EndMovie();
            EXPECT_EQ(m_app->GetActiveEngine(), m_world);
            EXPECT_EQ(cursor->m_bAlwaysShown, 1) << "the world's activation forces it again";
        }
    }
    m_game->m_nGameInputState = CVasGame::kInputNormal;
    m_app->m_appOptions.m_bDisableMovies = 0;
}

// The party is lost when no member counts: one counts when its creature
// exists, is neither dead (0x800) nor gone (0x2000) and is not imprisoned
// (its imprisonment-active flag is set while it is free). The upkeep then
// begins the game over.
TEST_F(CScreenWorldSharedEventsTest, APartyWithNobodyLeftActiveBeginsTheGameOver)
{
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    CGameSprite* members[2] = {};
    for (int slot = 0; slot < 2; ++slot) {
        members[slot] = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                            CPoint(60 + 40 * slot, 100), 0, "MEMBER");
        ASSERT_NE(members[slot], nullptr);
        members[slot]->AddToArea(m_area, CPoint(60 + 40 * slot, 100), 0, DRAW_LIST_FRONT);
        m_game->m_characters[slot] = m_game->m_characterPortraits[slot] = members[slot]->m_id;
    }
    struct Member {
        uint32_t state;
        uint8_t free;
        bool exists;
    };
    struct Case {
        const char* what;
        int count;
        Member first, second;
        bool active;
    };
    const Case cases[] = {
        {"no party yet", 0, {0x800, 1, true}, {0x800, 1, true}, true},
        {"both fine", 2, {0, 1, true}, {0, 1, true}, true},
        {"one dead", 2, {0x800, 1, true}, {0, 1, true}, true},
        {"dead and gone", 2, {0x800, 1, true}, {0x2000, 1, true}, false},
        {"dead and imprisoned", 2, {0x800, 1, true}, {0, 0, true}, false},
        {"imprisoned and missing", 2, {0, 0, true}, {0, 1, false}, false},
        {"the one counted is beyond the party", 1, {0x800, 1, true}, {0, 1, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_game->m_nCharacters = c.count;
        const Member* rows[2] = {&c.first, &c.second};
        for (int slot = 0; slot < 2; ++slot) {
            members[slot]->m_derivedState = rows[slot]->state;
            members[slot]->m_bActiveAI = rows[slot]->free;
            m_game->m_characterPortraits[slot] = rows[slot]->exists ? members[slot]->m_id : 0x7FFFFF;
        }
        EXPECT_EQ(m_world->IsPartyStillActive(), c.active);
        // No game over left from the row before (its hold would free an
        // imprisoned member).
        m_game->m_bGameOverStarted = 0;
        m_game->m_nGameOverTimer = 0;
        m_game->m_nGameOverDelay = 0;
        m_game->m_bCutSceneMode = 0;
        m_game->m_nGameInputState = CVasGame::kInputNormal;
        m_world->UpdateGameState(1);
        EXPECT_EQ(m_game->m_bGameOverStarted, c.active ? 0 : 1);
        EXPECT_EQ(m_game->m_nGameOverTimer > 0, !c.active);
    }
    for (int slot = 0; slot < 2; ++slot) {
        members[slot]->m_derivedState = 0;
        members[slot]->m_bActiveAI = 1;
        m_game->m_characterPortraits[slot] = members[slot]->m_id;
    }
    m_game->m_bGameOverStarted = 0;
    m_game->m_nGameOverTimer = 0;
    m_game->m_nGameOverDelay = 0;
    m_game->m_bCutSceneMode = 0;
    m_game->m_nGameInputState = CVasGame::kInputNormal;
}

TEST_F(CScreenWorldSharedEventsTest, AnInnRestDoneAtOnceLeavesNobodyWaiting)
{
    Session(true);
    // The pause the rest found comes back: none, or the player's own.
    for (uint8_t pausedBefore : {0, 1}) {
        SCOPED_TRACE(int(pausedBefore));
        m_game->m_multiplayerSettings.m_acceptJoins = 1;
        if (m_world->m_bPaused != pausedBefore)
            m_world->TogglePauseGame(0, 1, 1, 1, 0);
        ASSERT_EQ(m_world->m_bPaused, pausedBefore);
        EXPECT_EQ(m_world->StartRest(1, 1, 0, 0), 1);
        EXPECT_EQ(m_world->m_bWaitingForPlayers, 0);
        EXPECT_EQ(m_world->m_bPaused, pausedBefore);
        EXPECT_EQ(m_game->m_multiplayerSettings.m_acceptJoins, 1);
    }
}

// A client answers every movie the host plays for everybody exactly once:
// when it ends (a queued one after it included), at once when nothing
// plays ("Disable Movies", a missing movie).
TEST_F(CScreenWorldSharedEventsTest, AClientAnswersTheHostsMovieOnce)
{
    struct Case {
        const char* name;
        bool disabled;
        const char* queued;
    };
    const Case cases[] = {
        {"INTRO", false, nullptr},
        {"INTRO", false, "DEATHAND"},
        {"INTRO", false, "NOSUCH"},
        {"INTRO", true, nullptr},
        {"NOSUCH", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.disabled ? " disabled" : "") + (c.queued ? c.queued : ""));
        Session(false);
        m_app->m_pActiveEngine = m_world;
        m_app->m_appOptions.m_bDisableMovies = c.disabled ? 1 : 0;
        ASSERT_TRUE(Deliver(0, 'N', 'A', std::string(1, char(std::strlen(c.name))) + c.name));
        if (c.queued)
            m_projector->QueueMovie(CResRef(c.queued));
        EndMovie();
        EXPECT_EQ(m_app->GetActiveEngine(), m_world);
        EXPECT_EQ(m_app->m_bSuppressPresent, 0);
        const std::vector<std::string> answers = Sent('S', 'S');
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].substr(answers[0].size() - 2), "S1");
    }
    m_app->m_appOptions.m_bDisableMovies = 0;
}

// The rest's own movie on a client (the host's rest announcement, no
// dream) is answered like the host's shared movie: when it ends, or at once
// when nothing plays.
TEST_F(CScreenWorldSharedEventsTest, AClientAnswersItsRestMovieOnce)
{
    struct Case {
        const char* movie;
        bool disabled;
        bool plays;
    };
    const Case cases[] = {
        {"INTRO", false, true},
        {"INTRO", true, false},
        {"NOSUCH", false, false},
    };
    const int32_t perRound = 1, price = 0;
    const std::string announcement = std::string("\xFF", 1) + std::string(reinterpret_cast<const char*>(&perRound), 4)
                                   + std::string("\0\x01", 2) + std::string(reinterpret_cast<const char*>(&price), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movie) + (c.disabled ? " disabled" : ""));
        Session(false);
        m_app->m_pActiveEngine = m_world;
        m_app->m_appOptions.m_bDisableMovies = c.disabled ? 1 : 0;
        m_area->m_restMovieDay = m_area->m_restMovieNight = CResRef(c.movie);
        ASSERT_TRUE(Deliver(0, 'r', 'A', announcement));
        EXPECT_EQ(m_app->GetActiveEngine() == m_projector, c.plays);
        EXPECT_EQ(Sent('S', 'S').size(), c.plays ? 0u : 1u) << (c.plays ? "not before the movie ends" : "at once");
        EndMovie();
        EXPECT_EQ(m_app->GetActiveEngine(), m_world);
        const std::vector<std::string> answers = Sent('S', 'S');
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].substr(answers[0].size() - 2), "S1");
    }
    m_app->m_appOptions.m_bDisableMovies = 0;
}

TEST_F(CScreenWorldSharedEventsTest, RequestsWaitWhileTheGameIsBusyAndRunInTheirOrder)
{
    Session(true);
    GameSetGlobal("CHAPTER", 1);
    // A chapter above 30 is dropped.
    m_world->RequestChapterScreen(31, "CHPTXT2");
    EXPECT_EQ(m_world->m_bChapterRequest, 0);
    EXPECT_EQ(m_world->m_nChapterRequest, 255);

    m_world->RequestChapterScreen(2, "CHPTXT2");
    m_world->RequestRest(1, 1, 0, 0);
    m_world->RequestWorldMap(2, 3);
    m_world->RequestMovie(CResRef("INTRO"));
    m_world->RequestTextScreen("CHPTXT2");
    struct Busy {
        const char* why;
        std::function<void(bool)> set;
    };
    const Busy busy[] = {
        {"dialog", [&](bool on) { m_game->m_nGameInputState = on ? 0x502 : 0; }},
        {"dialog lock", [&](bool on) { m_game->m_multiplayerSettings.m_dialogActive = on ? 1 : 0; }},
        {"players awaited", [&](bool on) { m_world->m_bWaitingForPlayers = on ? 1 : 0; }},
    };
    auto pending = [&] {
        return std::vector<int>{m_world->m_bChapterRequest, m_world->m_bTextScreenRequest, m_world->m_bMovieRequest,
                                m_world->m_bWorldMapRequest, m_world->m_bRestPending};
    };
    for (const Busy& b : busy) {
        SCOPED_TRACE(b.why);
        b.set(true);
        m_world->CarryOutChapterRequest();
        m_world->CarryOutSharedRequests();
        EXPECT_EQ(pending(), (std::vector<int>{1, 1, 1, 1, 1}));
        b.set(false);
    }
    // A hard pause does not keep them waiting. The chapter first; its
    // screen then holds the game until it is done.
    m_world->m_bHardPaused = 1;
    m_world->CarryOutChapterRequest();
    m_world->m_bHardPaused = 0;
    EXPECT_EQ(pending(), (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenChapter);
    EXPECT_EQ(Sent('J', 'a').size(), 1u);
    m_app->m_pActiveEngine = m_world;
    // Then one shared event per update, whatever order they were asked in:
    // the text screen, the movie, the world map, the rest.
    m_world->CarryOutSharedRequests();
    EXPECT_EQ(pending(), (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenChapter);
    EXPECT_EQ(Sent('t', 'a').size(), 1u);
    m_app->m_pActiveEngine = m_world;
    m_world->CarryOutSharedRequests();
    EXPECT_EQ(pending(), (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(m_app->GetActiveEngine(), m_projector);
    EndMovie();
    m_world->CarryOutSharedRequests();
    EXPECT_EQ(pending(), (std::vector<int>{0, 0, 0, 1, 1})) << "the movie's players are still awaited";
    ASSERT_TRUE(Deliver(1, 'S', 'S', "S1"));
    EXPECT_TRUE(m_world->FinishSharedEvent());
    m_world->CarryOutSharedRequests();
    EXPECT_EQ(pending(), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenWorldMap);
    EXPECT_EQ(Sent('m', 's').size(), 1u);
    m_app->m_pActiveEngine = m_world;
    m_world->CarryOutSharedRequests();
    EXPECT_EQ(pending(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(CScreenWorldSharedEventsTest, ABusyHostKeepsAClientsChapterAndTextRequests)
{
    Session(true);
    GameSetGlobal("CHAPTER", 1);
    m_game->m_nGameInputState = 0x502;
    ASSERT_TRUE(Deliver(1, 'J', 'r', std::string("\x02\x07") + "CHPTXT2"));
    ASSERT_TRUE(Deliver(1, 't', 'r', std::string("\x07") + "CHPTXT2"));
    EXPECT_EQ(m_app->GetActiveEngine(), m_world);
    EXPECT_EQ(m_world->m_bChapterRequest, 1);
    EXPECT_EQ(m_world->m_nChapterRequest, 2);
    EXPECT_EQ(m_world->m_bTextScreenRequest, 1);
    EXPECT_STREQ(m_world->m_textScreenRequestText.GetString(), "CHPTXT2");
}

// A movie announcement, a chapter request or a text screen request cut
// short is refused with one line naming it, and nothing happens: no
// screen, no request kept, nothing sent. Cut before its name's length
// byte, the packet table refuses it; cut inside the name, its reader does.
TEST_F(CScreenWorldSharedEventsTest, ShortScreenPacketsAreRefusedWithALineNamingThem)
{
    struct Case {
        bool host; // the machine that takes the packet
        char major, minor;
        std::string payload;
        const char* line;
    };
    const Case cases[] = {
        {false, 'N', 'A', "", "Refused packet 'N','A' from slot 0: 3 bytes, it needs at least 4"},
        {false, 'N', 'A', "\x07" "INT", "Movie packet of 7 bytes: a name of 7 characters does not fit; dropped"},
        {false, 'N', 'A', "\x09" "LONGNAMES", "Movie packet of 13 bytes: a name of 9 characters does not fit"},
        {true, 'J', 'r', "\x02", "Refused packet 'J','r' from slot 1: 4 bytes, it needs at least 5"},
        {true, 'J', 'r', "\x02\x07" "CH", "Chapter screen request packet of 7 bytes: a name of 7 characters"},
        {true, 't', 'r', "", "Refused packet 't','r' from slot 1: 3 bytes, it needs at least 4"},
        {true, 't', 'r', "\x09" "OTHER", "Text screen request packet of 9 bytes: a name of 9 characters"},
    };
    GameSetGlobal("CHAPTER", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Session(c.host);
        m_app->m_pActiveEngine = m_world;
        LogCapture log;
        EXPECT_FALSE(Deliver(c.host ? 1 : 0, c.major, c.minor, c.payload));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(m_app->GetActiveEngine(), m_world);
        EXPECT_EQ(m_world->m_bChapterRequest, 0);
        EXPECT_EQ(m_world->m_bTextScreenRequest, 0);
        EXPECT_EQ(m_world->m_bMovieRequest, 0);
        EXPECT_EQ(m_world->m_bPaused, 0);
        EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0);
    }
}

TEST_F(CScreenWorldSharedEventsTest, TheWorldMapOpensForEverybodyWithTravelForTheOneWhoAsked)
{
    Session(true);
    CScreenWorldMap* map = m_app->m_pScreenWorldMap;
    for (int32_t player : {2, 1}) {
        SCOPED_TRACE(player);
        m_app->m_pActiveEngine = m_world;
        m_app->m_network.ClearSentPackets();
        m_world->OpenWorldMapForAll(player, 3);
        EXPECT_EQ(m_app->GetActiveEngine(), map);
        EXPECT_EQ(map->m_nMode, CScreenWorldMap::kModeTravel);
        EXPECT_EQ(map->m_bTravelAllowed, player == 1 ? 1 : 0) << "the local flag is set only for the host's own";
        const std::vector<std::string> told = Sent('m', 's');
        ASSERT_EQ(told.size(), 1u);
        const std::string tail = told[0].substr(told[0].size() - 9);
        EXPECT_EQ(tail[0], '\x01');
        EXPECT_EQ(tail[1], char(player));
    }
}

TEST_F(CScreenWorldSharedEventsTest, TheDeathMovieLeadsToTheDeathScreenAndItsChoices)
{
    struct Case {
        int engineMode;
        int32_t text;
        bool menu;
    };
    // The death screen's menu comes in every engine mode.
    const Case cases[] = {{2, -1, true}, {0, 77, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engineMode);
        g_engineIdentity.engineMode = c.engineMode;
        m_world->m_nDeathScreenText = c.text;
        m_world->m_bDeathScreen = 0;
        m_app->m_pActiveEngine = m_app->m_pScreenChapter;
        m_game->m_worldTime.StartTime();
        EXPECT_TRUE(m_world->StartMovie(CResRef("DEATHAND"), 1, 0));
        EXPECT_EQ(m_world->m_bDeathRequest, 1);
        EXPECT_EQ(m_app->GetActiveEngine(), m_projector) << "the movie plays over the world";
        EXPECT_EQ(m_projector->m_pPreviousEngine, m_world);
        EndMovie();
        ASSERT_EQ(m_app->GetActiveEngine(), m_world);
        m_world->UpdateGameState(1);
        EXPECT_EQ(m_world->m_bDeathRequest, 0);
        EXPECT_EQ(m_world->m_bDeathScreen, 1);
        EXPECT_EQ(m_game->m_nGameInputState, 0x1000);
        EXPECT_FALSE(m_game->m_worldTime.m_active);
        EXPECT_EQ(m_world->m_bPaused, 1);
        if (c.text == -1)
            EXPECT_EQ(uiGlobalText("worldDeathStr"), "");
        else
            EXPECT_EQ(uiGlobalInt("worldDeathStr"), c.text);
        EXPECT_EQ(uiIsMenuOnStack("WORLD_DEATH"), c.menu);
        if (c.menu)
            uiPopMenu("WORLD_DEATH");
    }
    g_engineIdentity.engineMode = 0;
}

TEST_F(CScreenWorldSharedEventsTest, TheDeathScreensChoicesLoadOrQuit)
{
    m_world->ShowDeathScreen();
    m_world->OnDeathLoad();
    EXPECT_EQ(m_world->m_bDeathScreen, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenLoad);
    EXPECT_EQ(m_app->m_pScreenLoad->GetEngineState(), CScreenLoad::kModeSingleGame);
    EXPECT_EQ(m_game->m_bGameInProgress, 0) << "torn down for a restart";

    for (int tutorial : {0, 1}) {
        SCOPED_TRACE(tutorial);
        m_app->m_pActiveEngine = m_world;
        m_game->m_options.m_nTutorialState = tutorial;
        m_world->ShowDeathScreen();
        m_world->OnDeathQuit();
        EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStart);
        EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, tutorial ? 0 : 3);
        EXPECT_EQ(m_game->m_nGameInputState, -1);
    }
}

// In a session, loading takes control of the party from the other player
// first and opens the load screen for a session game; quitting leaves the
// session (reason 1) and shows the connection screen.
TEST_F(CScreenWorldSharedEventsTest, TheDeathScreensChoicesInASession)
{
    Session(false);
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string image = datakit::WriteCreatureFile(file);
    CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0),
                                              0, "MEMBER");
    ASSERT_NE(member, nullptr);
    member->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT);
    m_game->m_characters[0] = m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    member->m_controllerPlayer = int32_t(m_app->m_network.GetHostPlayerID());
    const int32_t memberId = member->m_id;
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    settings.m_fromInGame = 0;
    settings.m_lobbyFlag = 1;

    m_world->ShowDeathScreen();
    m_world->OnDeathLoad();
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenLoad);
    EXPECT_EQ(m_app->m_pScreenLoad->GetEngineState(), CScreenLoad::kModeSessionGame);
    const std::vector<std::string> taken = Sent('O', 'c');
    ASSERT_EQ(taken.size(), 1u) << "control of the party member is asked of the host";
    int32_t asked = 0;
    std::memcpy(&asked, taken[0].data() + taken[0].size() - 4, 4);
    EXPECT_EQ(asked, memberId);
    EXPECT_EQ(settings.m_fromInGame, 1);
    EXPECT_EQ(settings.m_lobbyFlag, 0);
    EXPECT_EQ(m_game->m_bGameInProgress, 0);
    EXPECT_EQ(m_app->m_network.m_nSessionState, 1) << "loading stays in the session";

    m_app->m_pActiveEngine = m_world;
    m_world->ShowDeathScreen();
    m_world->OnDeathQuit();
    EXPECT_EQ(m_world->m_bDeathScreen, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenConnection);
    // The lobby's logout leaves the start screen in its state 0, after the
    // death screen's own choice of 3.
    EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, 0);
    EXPECT_EQ(m_app->m_network.m_nSessionState, 0);
    EXPECT_EQ(m_app->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(GameGetMessenger()->m_bInSession, 0);
}

} // namespace
