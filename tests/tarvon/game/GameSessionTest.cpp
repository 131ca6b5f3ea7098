// The new-game and load-game rules that only a session shows, played over
// machines joined by the session harness: this program is one of them.

#include "pellix/base/PellixClock.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameFileLayout.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/game/GameContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/game/GameSessionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

class GameSessionTest : public GameSessionFixture {};

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

TEST_F(GameSessionTest, AClientsPartyMoveAsksTheHostWithTheTransitionFrame)
{
    Join(1);
    m_game->MovePartyToStart(CResRef("WORLDMAP"), CResRef("AR0100"), CPoint(300, -20));
    m_app->m_network.PumpMessages();
    const std::vector<std::string> sent = Frames(2, 1, 'X', 'P');
    ASSERT_EQ(sent.size(), 1u);
    const int32_t x = 300;
    const int32_t y = -20;
    const int16_t facing = 8;
    const std::string expected = std::string("\xFFXP", 3) + Bytes(&x, 4) + Bytes(&y, 4) + Bytes(&facing, 2)
                                 + std::string("\0\x06", 2) + "AR0100";
    EXPECT_EQ(sent[0], expected);
    // The client starts nothing itself.
    EXPECT_EQ(m_app->m_pScreenWorld->m_bDeferredTransition, 0);
}

TEST_F(GameSessionTest, TheHostKeepsATransitionAskedForByAClientOrByItself)
{
    Join(0);
    CScreenWorld* world = m_app->m_pScreenWorld;
    CGameMessenger client;
    client.SetNetwork(m_peers[1].get());
    const uint32_t before = PellixGetTicks();
    ASSERT_TRUE(client.SendAreaTransitionRequest(CPoint(5, 6), 3, "AR0200", "Door1"));
    m_peers[1]->PumpMessages();
    Receive();
    ASSERT_EQ(world->m_bDeferredTransition, 1);
    EXPECT_GE(world->m_nDeferredTransitionTime, before + 6000);
    EXPECT_LE(world->m_nDeferredTransitionTime, PellixGetTicks() + 6000);
    EXPECT_EQ(world->m_pendingTransitionPoint, CPoint(5, 6));
    EXPECT_EQ(world->m_nPendingTransitionFacing, 3);
    EXPECT_EQ(world->m_pendingTransitionArea, "AR0200");
    EXPECT_STREQ(world->m_sPendingTransitionEntrance.GetString(), "Door1");

    // An area name longer than a resource name is not copied anywhere.
    world->m_bDeferredTransition = 0;
    const int32_t zero = 0;
    const std::string damaged = std::string("\xFFXP", 3) + Bytes(&zero, 4) + Bytes(&zero, 4) + std::string("\0\0\0\x09", 4)
                                + "AR0200XYZ";
    LogCapture log;
    m_peers[1]->SendRawMessage("player1", 0x200, reinterpret_cast<const uint8_t*>(damaged.data()),
                               uint32_t(damaged.size()));
    m_peers[1]->PumpMessages();
    Receive();
    EXPECT_EQ(world->m_bDeferredTransition, 0);
    EXPECT_TRUE(log.Contains("Area transition request"));

    // The host's own party move keeps the request and sends nothing.
    m_game->MovePartyToStart(CResRef("WORLDMAP"), CResRef("AR0100"), CPoint(7, 9));
    m_app->m_network.PumpMessages();
    EXPECT_TRUE(Frames(1, 2, 'X', 'P').empty());
    EXPECT_EQ(world->m_bDeferredTransition, 1);
    EXPECT_EQ(world->m_pendingTransitionPoint, CPoint(7, 9));
    EXPECT_EQ(world->m_nPendingTransitionFacing, 8);
    EXPECT_EQ(world->m_pendingTransitionArea, "AR0100");
}

// A client that joins reads the host's game file: it starts the game anew
// only when no time has run in it; a host's read leaves the flag alone.
TEST_F(GameSessionTest, AClientStartsANewGameOnlyFromAFileWithoutRealTime)
{
    struct Case {
        int local;
        uint32_t realTime;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {{1, 0, 0, 1}, {1, 25, 1, 0}, {0, 0, 0, 0}, {0, 25, 1, 1}};
    for (const Case& c : cases) {
        Join(c.local);
        datakit::GameFileContent content = StartGame();
        content.realTime = c.realTime;
        const std::string file = datakit::WriteGameFile(content);
        m_game->InitGame();
        m_game->m_bRegisterAsHost = 1;
        m_game->m_bNewGameStart = c.before;
        ASSERT_EQ(m_game->ReadGameFile(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), 0), 1);
        EXPECT_EQ(m_game->m_bNewGameStart, c.after) << "machine " << c.local << ", real time " << c.realTime;
        m_harness.reset();
    }
}

// Players that ask the host for files while it loads a game are answered
// between the creatures: a saved game with the host's clock, an area with
// its bytes, and a missing file with none.
TEST_F(GameSessionTest, TheHostAnswersFileRequestsWhileItLoadsAGame)
{
    Join(0);
    CGameMessenger client;
    client.SetNetwork(m_peers[1].get());
    for (const char* area : {"AR0100", "NOSUCH"})
        ASSERT_TRUE(client.RequestResource(area, 1010, 1, 0, 0));
    ASSERT_TRUE(client.RequestResource("TARVON", 1013, 1, 0, 0));
    m_peers[1]->PumpMessages();
    m_game->NewGame(1, 0);

    const std::vector<std::string> answers = Frames(1, 2, 'R', 'R');
    ASSERT_EQ(answers.size(), 3u);
    auto named = [](const std::string& frame) { return frame.substr(4, size_t(uint8_t(frame[3]))); };
    auto body = [](const std::string& frame) {
        const size_t at = 4 + size_t(uint8_t(frame[3]));
        uint32_t type = 0;
        uint32_t size = 0;
        std::memcpy(&type, frame.data() + at, 4);
        std::memcpy(&size, frame.data() + at + 4, 4);
        EXPECT_EQ(frame.size(), at + 8 + size);
        return std::make_pair(type, frame.substr(at + 8));
    };
    EXPECT_EQ(named(answers[0]), "AR0100");
    EXPECT_EQ(body(answers[0]), std::make_pair(1010u, Area()));
    EXPECT_EQ(named(answers[1]), "NOSUCH");
    EXPECT_EQ(body(answers[1]), std::make_pair(1010u, std::string()));
    EXPECT_EQ(named(answers[2]), "TARVON");
    std::string saved = datakit::WriteGameFile(StartGame());
    const uint32_t hostClock = 2 * 15;
    std::memcpy(saved.data() + GameFile::kRealTime, &hostClock, 4);
    EXPECT_EQ(body(answers[2]), std::make_pair(1013u, saved));

    // The client takes the first answer waiting, whatever it names.
    ASSERT_TRUE(client.RequestResource("AR0100", 1010, 0, 1, 0));
    CRes* installed = dimmGetResByName("AR0100", 1010, 0);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(installed->m_pData), size_t(installed->m_nSize)), Area());
}

// A client installs only answers to its own requests: a host cannot fill
// its resource table with files nobody asked for.
TEST_F(GameSessionTest, AClientInstallsOnlyTheResourcesItAskedFor)
{
    Join(1);
    m_game->m_multiplayerSettings.m_playerIds[1] = int32_t(m_app->m_network.GetLocalPlayerID());
    const std::string bytes = "AREA-BYTES";
    std::string answer = std::string("\xFFRR", 3) + char(6) + "AR0777";
    const uint32_t type = 1010;
    const uint32_t size = uint32_t(bytes.size());
    answer += Bytes(&type, 4) + Bytes(&size, 4) + bytes;
    auto deliver = [&] {
        m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(answer.data()),
                                   uint32_t(answer.size()));
        m_peers[0]->PumpMessages();
        Receive();
    };
    auto installed = [] {
        CRes* res = dimmGetResByName("AR0777", 1010, 0);
        return res != nullptr && res->m_pData != nullptr
               && std::string(static_cast<const char*>(res->m_pData), size_t(res->m_nSize)) == "AREA-BYTES";
    };
    LogCapture log;
    deliver();
    EXPECT_FALSE(installed());
    EXPECT_TRUE(log.Contains("was not asked for"));

    ASSERT_TRUE(m_app->m_messenger.RequestResource("AR0777", 1010, 1, 0, 0));
    deliver();
    EXPECT_TRUE(installed());
    // Answered once: the same answer again is not taken.
    log.Clear();
    deliver();
    EXPECT_TRUE(log.Contains("was not asked for"));
}

// The host's upkeep carries a due party transition out: members standing
// elsewhere set out for the leader's area (the leader stands apart from the
// asked-for area) through the move-to-area action, and a member another
// player controls becomes the host's for the journey.
TEST_F(GameSessionTest, TheHostsUpkeepGathersThePartyWhenTheTransitionIsDue)
{
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    Connect(0);
    CGameSprite* leader = Character(0);
    CGameSprite* straggler = Character(1);
    ASSERT_TRUE(leader && straggler && leader->m_area);
    CGameArea* other = m_game->LoadArea("AR0200", 255, 0, 0);
    ASSERT_NE(other, nullptr);
    straggler->RemoveFromArea();
    straggler->AddToArea(other, CPoint(30, 40), 0, 0);
    m_game->m_multiplayerSettings.SetCharacterController(1, 1, 0, 0);
    ASSERT_NE(m_game->m_multiplayerSettings.GetCharacterControllerId(1), int32_t(m_app->m_network.GetLocalPlayerID()));

    PellixFreezeTicks(50000);
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_TRUE(m_app->m_messenger.SendAreaTransitionRequest(CPoint(50, 60), 8, "AR0200", ""));
    world->UpdateGameState(1);
    EXPECT_EQ(world->m_bDeferredTransition, 1);
    EXPECT_NE(straggler->m_curAction.m_actionId, 110);

    PellixAdvanceTicks(6000);
    world->UpdateGameState(1);
    PellixUnfreezeTicks();
    EXPECT_EQ(world->m_bDeferredTransition, 0);
    EXPECT_EQ(straggler->m_curAction.m_actionId, 110);
    EXPECT_EQ(straggler->m_curAction.m_point, leader->m_position);
    EXPECT_STREQ(straggler->m_curAction.m_name1.GetString(), "AR0100");
    EXPECT_NE(leader->m_curAction.m_actionId, 110);
    EXPECT_EQ(m_game->m_multiplayerSettings.GetCharacterControllerId(1), int32_t(m_app->m_network.GetLocalPlayerID()));
}

// A client builds an area from the file the host sends; when the host
// leaves during the wait, the client leaves the session and keeps no area.
TEST_F(GameSessionTest, AClientLoadsAnAreaFromTheHostsFileOrLeavesWithoutIt)
{
    Join(1);
    CGameMessenger host;
    host.SetNetwork(m_peers[0].get());
    m_harness->SetTurn(0, [&]() {
        m_peers[0]->PumpMessages();
        host.ServeResourceRequests();
        m_peers[0]->PumpMessages();
    });
    CGameArea* area = m_game->LoadArea("ar0200", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_resourceName, "AR0200");
    EXPECT_EQ(Frames(2, 1, 'R', 'D').size(), 1u);
    EXPECT_EQ(Frames(1, 2, 'R', 'R').size(), 1u);

    m_harness->SetTurn(0, [&]() { m_app->m_network.RemovePlayer(uint32_t(1), 1); });
    EXPECT_EQ(m_game->LoadArea("AR0100", 255, 0, 0), nullptr);
    EXPECT_FALSE(m_app->m_network.IsMultiplayer());
    EXPECT_EQ(m_game->GetLoadedArea("AR0100"), nullptr);
    EXPECT_EQ(m_game->m_gameAreas[1], nullptr);
    EXPECT_EQ(m_game->m_bDestroyingGame, 0);
    m_harness->SetTurn(0, nullptr);
}

// A host that stays in the session but never answers holds the client no
// longer than its time-out: the client gives up with a log line and leaves.
TEST_F(GameSessionTest, AClientGivesUpOnASilentHostAfterItsTimeOut)
{
    Join(1);
    m_app->m_messenger.m_nClientTimeout = 2;
    PellixFreezeTicks(10000);
    int turns = 0;
    m_harness->SetTurn(0, [&]() {
        ++turns;
        PellixAdvanceTicks(250);
    });
    LogCapture log;
    EXPECT_EQ(m_game->LoadArea("AR0200", 255, 0, 0), nullptr);
    PellixUnfreezeTicks();
    m_harness->SetTurn(0, nullptr);
    EXPECT_EQ(log.Count("no answer from the host within 2 seconds"), 1u);
    EXPECT_EQ(Frames(2, 1, 'R', 'D').size(), 1u);
    // Two seconds at a quarter second a pump, give or take the pumps of
    // the request itself.
    EXPECT_GE(turns, 8);
    EXPECT_LE(turns, 10);
    EXPECT_FALSE(m_app->m_network.IsMultiplayer());
    EXPECT_EQ(m_game->GetLoadedArea("AR0200"), nullptr);
    EXPECT_EQ(m_game->m_gameAreas[0], nullptr);
}

// A loaded game of the expansion moves into it once: a save already in
// the expansion campaign stays where it is, unless the load screen sets up
// a session, which moves the party again and keeps the campaign flag.
// A client's rest is the host's: the client asks, the host rests the party
// and announces it, and the client rests with the announced dream and
// tells the host when it is done.
TEST_F(GameSessionTest, AClientRestsOnlyWithTheHostsAnnouncement)
{
    Join(1);
    m_game->m_multiplayerSettings.m_playerIds[1] = int32_t(m_app->m_network.GetLocalPlayerID());
    m_game->m_options.m_bRestHealParty = 0;
    const uint32_t before = m_game->m_worldTime.GetCurrentTime();
    EXPECT_EQ(m_game->RestParty(255, 3, 0, 1, 7), 1);
    m_app->m_network.PumpMessages();
    const std::vector<std::string> asked = Frames(2, 1, 'r', 'R');
    ASSERT_EQ(asked.size(), 1u);
    const int32_t perRound = 3, price = 7;
    EXPECT_EQ(asked[0], std::string("\xFFrR", 3) + Bytes(&perRound, 4) + std::string("\0\x01", 2) + Bytes(&price, 4));
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before) << "the client does not rest by itself";

    // The host's announcement: no dream, no movie.
    m_peers[0]->m_bHosting = 1;
    CGameMessenger host;
    host.SetNetwork(m_peers[0].get());
    ASSERT_TRUE(host.SendRestStart(255, 3, 0, 0, 7));
    m_peers[0]->PumpMessages();
    Receive();
    EXPECT_EQ(GameGetMessenger()->m_bGuards[CGameMessenger::kGuardRest], 0);
    EXPECT_TRUE(Frames(2, 1, 'r', 'R').size() == 1u) << "the announced rest does not ask again";
    m_app->m_network.PumpMessages();
    const std::vector<std::string> done = Frames(2, 1, 'S', 'S');
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], std::string("\xFFSSS1", 5));

    // A damaged announcement is dropped.
    LogCapture log;
    const std::string cut = std::string("\xFFrA\x01", 4);
    m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(cut.data()), uint32_t(cut.size()));
    m_peers[0]->PumpMessages();
    Receive();
    EXPECT_EQ(Frames(2, 1, 'S', 'S').size(), 1u);
}

// The host rests at a client's request, at once or, while a dialog holds
// the game, at the world screen's next update; the clients hear of it.
TEST_F(GameSessionTest, TheHostRestsAClientsRequestNowOrWhenTheDialogEnds)
{
    Join(0);
    m_game->m_options.m_bRestHealParty = 0;
    CScreenWorld* world = m_app->m_pScreenWorld;
    CGameMessenger client;
    client.SetNetwork(m_peers[1].get());
    const uint32_t before = m_game->m_worldTime.GetCurrentTime();

    m_game->m_nGameInputState = 0x502;
    ASSERT_TRUE(client.RequestRest(1, 0, 0, 0));
    m_peers[1]->PumpMessages();
    Receive();
    EXPECT_EQ(world->m_bRestPending, 1);
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before);
    world->CarryOutSharedRequests();
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before) << "still in the dialog";

    m_game->m_nGameInputState = 0;
    world->CarryOutSharedRequests();
    EXPECT_EQ(world->m_bRestPending, 0);
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), before + 36000);
    // The rest holds the session closed and paused until both players have
    // answered with 'S','1'.
    EXPECT_EQ(world->m_bWaitingForPlayers, 1);
    EXPECT_EQ(m_app->m_network.m_bJoinable, 0);
    EXPECT_EQ(world->m_bPaused, 1);
    CGameMessenger third;
    third.SetNetwork(m_peers[2].get());
    client.SendSignal('S', '1');
    m_peers[1]->PumpMessages();
    EXPECT_FALSE(world->FinishSharedEvent());
    third.SendSignal('S', '1');
    m_peers[2]->PumpMessages();
    EXPECT_TRUE(world->FinishSharedEvent());
    EXPECT_EQ(world->m_bWaitingForPlayers, 0);
    EXPECT_EQ(world->m_bPaused, 0);
    EXPECT_EQ(m_app->m_network.m_bJoinable, m_game->m_multiplayerSettings.m_acceptJoins);
    m_app->m_network.PumpMessages();
    const std::vector<std::string> announced = Frames(1, 2, 'r', 'A');
    ASSERT_EQ(announced.size(), 1u);
    const int32_t one = 1, zero = 0;
    // Dream 0: the current one, no new dream.
    EXPECT_EQ(announced[0], std::string("\xFFrA\0", 4) + Bytes(&one, 4) + std::string("\0\0", 2) + Bytes(&zero, 4));

    // Not busy: the request is rested at once (the pause for the rest
    // takes its one tick back).
    const uint32_t rested = m_game->m_worldTime.GetCurrentTime();
    ASSERT_TRUE(client.RequestRest(1, 0, 0, 0));
    m_peers[1]->PumpMessages();
    Receive();
    EXPECT_EQ(m_game->m_worldTime.GetCurrentTime(), rested + 36000 - 1);
}

// The host's save in a session holds the game until every player has
// saved too: it asks for 'S','1', keeps the world screen blocked and the
// game paused meanwhile, and drops a player that stays silent a minute.
TEST_F(GameSessionTest, AHostsSaveWaitsForEveryPlayersSignal)
{
    Join(0);
    CScreenWorld* world = m_app->m_pScreenWorld;
    ASSERT_EQ(world->m_bPaused, 0);
    m_game->m_multiplayerSettings.m_acceptJoins = 1;
    m_app->m_network.SetJoinable(1);
    // Machine 1 answers the request with the real handler; machine 2 stays
    // silent while a second passes at each of its turns.
    CGameMessenger answering;
    answering.SetNetwork(m_peers[1].get());
    bool blockedMeanwhile = false, pausedMeanwhile = false, closedMeanwhile = false;
    uint32_t waitStart = 0, droppedAt = 0;
    m_harness->SetTurn(1, [&] {
        if (world->m_bBlockingWait && waitStart == 0)
            waitStart = PellixGetTicks();
        if (m_app->m_network.GetPlayerID(2) == 0 && droppedAt == 0)
            droppedAt = PellixGetTicks();
        int slot = -1;
        uint32_t length = 0;
        if (uint8_t* frame = answering.FetchMessageFromAnyPlayer('S', 'R', &slot, &length)) {
            answering.OnSignalRequest(slot, frame, length);
            delete[] frame;
        }
        blockedMeanwhile = blockedMeanwhile || world->m_bBlockingWait;
        pausedMeanwhile = pausedMeanwhile || world->m_bPaused;
        closedMeanwhile = closedMeanwhile || !m_app->m_network.m_bJoinable;
    });
    m_harness->SetTurn(2, [&] { PellixAdvanceTicks(1000); });
    PellixFreezeTicks(5000);
    LogCapture log;
    m_game->m_sLastSaveName = "Together";
    const bool saved = m_game->SaveGame(0, false, false, false);
    PellixUnfreezeTicks();
    m_harness->SetTurn(1, nullptr);
    m_harness->SetTurn(2, nullptr);

    EXPECT_TRUE(saved);
    for (uint32_t to : {2u, 3u}) {
        const std::vector<std::string> asked = Frames(1, to, 'S', 'R');
        ASSERT_EQ(asked.size(), 1u) << to;
        EXPECT_EQ(asked[0], std::string("\xFFSR1", 4));
    }
    EXPECT_EQ(Frames(2, 1, 'S', 'S'), std::vector<std::string>{std::string("\xFFSSS1", 5)});
    EXPECT_TRUE(blockedMeanwhile);
    EXPECT_TRUE(pausedMeanwhile);
    EXPECT_TRUE(closedMeanwhile);
    // A minute of silence, then the silent player goes and the wait ends
    // (the blocked time also counts the seconds the save's own pumps took
    // before the wait began).
    ASSERT_NE(waitStart, 0u);
    ASSERT_NE(droppedAt, 0u);
    EXPECT_GE(droppedAt - waitStart, 60000u);
    EXPECT_LE(droppedAt - waitStart, 72000u);
    EXPECT_EQ(log.Count("did not signal S1 in time"), 1u);
    EXPECT_EQ(m_app->m_network.GetPlayerID(2), 0u);
    EXPECT_NE(m_app->m_network.GetPlayerID(1), 0u);
    EXPECT_EQ(world->m_bBlockingWait, 0);
    EXPECT_EQ(world->m_bPaused, 0);
    EXPECT_EQ(m_app->m_network.m_bJoinable, 1);
    EXPECT_TRUE(m_game->SaveGameExists("Together", 0));
}

// A session that ends while the host waits ends the save there: what is
// written stays, the rest (the export here) is skipped, and the wait leaves
// no notice or block behind. A request to end the program during the wait
// leaves the session the same way.
TEST_F(GameSessionTest, ASaveWhoseSessionEndsDuringTheWaitStopsThere)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    Join(0);
    CScreenWorld* world = m_app->m_pScreenWorld;
    const struct {
        const char* what;
        std::function<void(CNetwork&)> end;
    } ends[] = {
        {"the session is left", [](CNetwork& network) { network.LeaveSession(1); }},
        {"the program is asked to end",
         [](CNetwork&) {
             SDL_Event quit;
             SDL_zero(quit);
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         }},
    };
    namespace fs = std::filesystem;
    for (const auto& k : ends) {
        m_harness.reset();
        Connect(0);
        bool ended = false;
        m_harness->SetTurn(1, [&] {
            if (world->m_bBlockingWait && !ended) {
                ended = true;
                k.end(m_app->m_network);
            }
        });
        m_game->m_sLastSaveName = "Alone";
        EXPECT_TRUE(m_game->SaveGame(0, false, false, true)) << k.what;
        m_harness->SetTurn(1, nullptr);
        EXPECT_TRUE(ended) << k.what;
        EXPECT_FALSE(m_app->m_network.IsMultiplayer()) << k.what;
        EXPECT_TRUE(m_game->SaveGameExists("Alone", 2)) << k.what;
        EXPECT_FALSE(world->m_bBlockingWait) << k.what;
        EXPECT_FALSE(world->m_bWaitingForPlayers) << k.what;
        EXPECT_EQ(m_app->m_loadingProgress.m_bytesB[0], 0) << k.what << ": the save wait's notice stays";
        EXPECT_FALSE(fs::exists(fs::path(m_home.Path()) / "mpsave" / "Alone.kq1mpsave")) << k.what;
        SDL_FlushEvent(SDL_QUIT);
    }
}

// A client waiting for its party to arrive in a new area stops when the
// program is asked to end: it leaves the session rather than tell the host
// it arrived, and its area move leaves no notice behind.
TEST_F(GameSessionTest, AClientsPartyArrivalWaitEndsOnAQuitRequest)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    Start();
    ASSERT_EQ(m_game->StartNewGame(), 1);
    CGameSprite* leader = Character(0);
    CGameSprite* straggler = Character(1);
    ASSERT_TRUE(leader && straggler && leader->m_area);
    CGameArea* other = m_game->LoadArea("AR0200", 255, 0, 0);
    ASSERT_NE(other, nullptr);
    straggler->RemoveFromArea();
    straggler->AddToArea(other, CPoint(30, 40), 0, 0);
    Connect(1);
    m_app->m_messenger.m_nClientTimeout = 60;
    const CVasGame::CTravelArrival arrival{leader->m_area, CString("AR0100"), leader->m_position};
    ASSERT_NE(m_game->MemberNotArrived(1, arrival), nullptr);

    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    PellixFreezeTicks(1000);
    LogCapture log;
    m_game->SynchroniseAreaMove(0, &arrival);
    PellixUnfreezeTicks();
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_TRUE(log.Contains("Party arrival: the program is asked to end; the wait is given up and the session left"));
    EXPECT_FALSE(m_app->m_network.IsMultiplayer());
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    for (POSITION at = sent.GetHeadPosition(); at;) {
        auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
        EXPECT_FALSE(packet->m_major == 'S' && packet->m_minor == 'S' && packet->m_nLength == 2
                     && packet->m_pData[0] == 'S' && packet->m_pData[1] == '3')
            << "the host is not told the party arrived";
    }
    EXPECT_EQ(m_app->m_loadingProgress.m_bytesB[0], 0);
}

TEST_F(GameSessionTest, ALoadedExpansionGameMovesIntoTheExpansionOnce)
{
    struct Case {
        int mode;
        bool savedInExpansion;
        bool sessionFromLoadScreen;
        bool moved;
    };
    const Case cases[] = {{0, false, false, true}, {1, true, false, false}, {1, true, true, true}};
    for (const Case& c : cases) {
        Start();
        g_engineIdentity.engineMode = c.mode;
        ASSERT_EQ(m_game->StartNewGame(), 1);
        m_game->m_bExpansionCampaign = c.savedInExpansion ? 1 : 0;
        if (c.sessionFromLoadScreen)
            Connect(0);
        m_game->SaveGameFile(m_game->GetSaveFolder(0) + "/Exp");
        m_game->m_sLastSaveName = "Exp";
        m_game->m_bMissionPack25 = 1;
        m_app->m_pScreenLoad->m_nLoadState = c.sessionFromLoadScreen ? 1 : 0;

        ASSERT_EQ(m_game->LoadGame(0, 0), 1);
        GameGetRouter()->ProcessMessages();
        const CAIAction* move = nullptr;
        for (POSITION at = Character(0)->m_actionQueue.GetHeadPosition(); at;) {
            const CAIAction* action = Character(0)->m_actionQueue.GetNext(at);
            if (action->m_actionId == 110)
                move = action;
        }
        // In a session the host keeps the party's move for its next update
        // (the members' actions go to the players that control them).
        CScreenWorld* world = m_app->m_pScreenWorld;
        if (c.sessionFromLoadScreen) {
            EXPECT_EQ(world->m_bDeferredTransition, c.moved ? 1 : 0);
            EXPECT_EQ(world->m_pendingTransitionArea, "AR4000");
        } else {
            EXPECT_EQ(move != nullptr, c.moved) << "mode " << c.mode;
        }
        if (move) {
            EXPECT_EQ(move->m_name1, "AR4000");
            EXPECT_EQ(move->m_point, CPoint(1300, 1840));
        }
        EXPECT_EQ(m_game->m_bExpansionCampaign, 1);
        EXPECT_EQ(m_game->m_bMissionPack25, 1);
        m_harness.reset();
        g_engineIdentity.engineMode = 0;
    }
}

} // namespace
