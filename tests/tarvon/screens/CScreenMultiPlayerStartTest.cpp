// The lobby's done button: when the session may start, and the start
// itself between whole machines over the session harness. A machine that
// waits blocks, so the other side of each start is played by the harness
// turns: scripted peers that send and answer through their own machine's
// real network and messenger.
#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/SessionMachines.h"
#include "tests/tarvon/game/GameStartFiles.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "pellix/resman/ResRoots.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVariableHash.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

class CScreenMultiPlayerStartTest : public SessionMachinesTest {
public:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        Override("STARTARE.2DA", StartAreaTable());
        Override("STARTPOS.2DA",
                 StartPositionsTable({{40, 44}, {1200, 900}, {80, 84}, {90, 94}, {95, 96}, {99, 98}}));
        Override("TARVON.GAM", datakit::WriteGameFile(datakit::GameFileContent{}));
        for (const char* name : {"Rowan", "Tamsin", "Ivo", "Una", "Pell", "Sorrel"}) {
            datakit::CreatureFile file;
            file.scriptName = name;
            file.gold = 40;
            m_images.push_back(datakit::WriteCreatureFile(file));
        }
    }

    // A character from image i made on the machine whose turn it is, in
    // the character slot, controlled by that player, filled and (unless
    // told otherwise) ready; on every machine of the session.
    void FillSlot(int slot, int image, int32_t controller, bool ready = true)
    {
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            const std::string& bytes = m_images[size_t(image)];
            CGameSprite* creature = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                        CPoint(-1, -1), uint64_t(1) << 32, "LOBBY");
            ASSERT_NE(creature, nullptr);
            ASSERT_EQ(m_apps[i]->m_pGame->SetCharacterSlot(slot, creature->m_id), 1);
            CSessionSettings& settings = Settings(i);
            settings.m_characterControllers[slot] = controller;
            settings.m_characterStatus[slot] = 1;
            settings.m_characterReady[slot] = ready ? 1 : 0;
        }
    }
    // Every player listed on every machine, each lobby open before the
    // game.
    void OpenLobbies()
    {
        for (int i = 0; i < m_count; ++i) {
            for (int32_t player = 1; player <= m_count; ++player) {
                int free = 0;
                while (free < CSessionSettings::kSlotCount && Settings(i).m_playerIds[free] != 0
                       && Settings(i).m_playerIds[free] != player)
                    ++free;
                Settings(i).m_playerIds[free] = player;
            }
            Lobby(i)->m_nScreenState = 1;
        }
    }
    CScreenMultiPlayer* Lobby(int i) { return m_apps[i]->m_pScreenMultiPlayer; }
    CVasGame& GameOf(int i) { return *m_apps[i]->m_pGame; }
    CSessionSettings& SettingsOf(int i) { return Settings(i); }
    void Turn(int i) { Use(i); }
    bool CanStart(int i)
    {
        Use(i);
        return Lobby(i)->CanStartGame();
    }

    // A lobby of `count` machines with a new game's party of two: Rowan in
    // slot 0 for the host, Tamsin in slot 1 for the first client, both
    // ready, joined at the given stamps; the game clock at `time`.
    void ReadyLobby(int count, uint32_t time, uint32_t stampA, uint32_t stampB)
    {
        StartMachines(count, true);
        FillSlot(0, 0, 1);
        FillSlot(1, 1, 2);
        OpenLobbies();
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            CVasGame& game = GameOf(i);
            game.m_bNewGameStart = 1;
            game.m_worldTime.m_gameTime = time;
            for (int slot = 0; slot < 2; ++slot) {
                CGameSprite* member = SlotCreature(i, slot);
                member->m_statistics.m_bWithParty = 1;
                member->m_statistics.m_nJoinPartyTime = slot == 0 ? stampA : stampB;
            }
            m_apps[i]->SelectEngine(Lobby(i));
        }
        Use(0);
        // The waits count time on the frozen clock, which their pauses
        // move on.
        PellixFreezeTicks(m_now);
    }
    CGameSprite* SlotCreature(int machine, int slot)
    {
        CGameObject* object = nullptr;
        const int32_t id = GameOf(machine).GetCharacterSlotId(slot);
        if (id == -1 || GameOf(machine).m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
            return nullptr;
        return dynamic_cast<CGameSprite*>(object);
    }
    // The pairs a machine (1 the host) sent as signals, in order: the
    // host's as the first client received them, a client's to the host.
    std::vector<std::string> SignalsFrom(uint32_t from) const
    {
        const uint32_t to = from == 1 ? 2 : 1;
        std::vector<std::string> pairs;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.to == to && frame.bytes.size() == 5 && frame.bytes[1] == 'S'
                && frame.bytes[2] == 'S')
                pairs.push_back(frame.bytes.substr(3));
        return pairs;
    }
    // The resource names a machine asked the host for, in order.
    std::vector<std::string> RequestsFrom(uint32_t from) const
    {
        std::vector<std::string> names;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.bytes.size() > 7 && frame.bytes[1] == 'R' && frame.bytes[2] == 'D')
                names.push_back(frame.bytes.substr(7));
        return names;
    }
    bool HasSaveFile(int machine)
    {
        Use(machine);
        const CString path = GameOf(machine).GetSaveGamePath() + "/TARVON.gam";
        return fs::exists(dimmResolvePath(path.GetString()));
    }
    std::string ReadSaveFile(int machine)
    {
        Use(machine);
        const CString path = GameOf(machine).GetSaveGamePath() + "/TARVON.gam";
        std::ifstream file(dimmResolvePath(path.GetString()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // A client played by the harness: on its turns it follows the host's
    // start as a client's start does, one step at a time and without
    // blocking, through its own machine's messenger. A silent one never
    // says it has loaded; one that ends the session does so instead.
    // One that quits asks its program to end (this process's queue) once
    // the host waits for the clients' loads, instead of signalling.
    enum class ClientEnd { kSignals, kSilent, kEndsSession, kQuitsWhileTheHostWaits };
    void ScriptClients(ClientEnd lastClient = ClientEnd::kSignals)
    {
        for (int i = 1; i < m_count; ++i) {
            m_steps[i] = 0;
            const ClientEnd end = i == m_count - 1 ? lastClient : ClientEnd::kSignals;
            m_harness->SetTurn(i, [this, i, end] { ClientTurn(i, end); });
        }
    }
    void ClientTurn(int i, ClientEnd end)
    {
        const int back = m_current;
        Use(i);
        CGameMessenger& messenger = m_apps[i]->m_messenger;
        CNetwork& network = m_apps[i]->m_network;
        const auto answered = [&] {
            uint32_t length = 0;
            uint8_t* frame = network.FetchSpecificMessage("player1", 'R', 'R', &length);
            if (!frame)
                return false;
            messenger.OnResourceData(frame, length, 1);
            delete[] frame;
            return true;
        };
        network.PumpMessages();
        messenger.TakeSignals();
        // A silent machine's turns let the host's clock run on quickly.
        if (end == ClientEnd::kSilent)
            PellixSleep(250);
        int& step = m_steps[i];
        if (step == 0 && messenger.HasSignalled(0, 'C', 64)) {
            messenger.RequestResource(CString("TARVON"), 1013, 1, 0, 1);
            step = 1;
        } else if (step == 1 && answered()) {
            messenger.RequestResource(CString("WORLDMAP"), 1015, 1, 0, 1);
            step = 2;
        } else if (step == 2 && answered()) {
            step = 3;
        } else if (step == 3 && messenger.HasSignalled(0, 'C', 'C')) {
            messenger.RequestResource(CString("DEFAULT"), 1011, 1, 0, 1);
            step = 4;
        } else if (step == 4 && answered()) {
            if (end == ClientEnd::kSignals)
                messenger.SendSignal('S', 'A');
            if (end == ClientEnd::kEndsSession) {
                Use(0);
                m_apps[0]->m_network.LeaveSession(1);
            }
            step = 5;
        } else if (step == 5 && end == ClientEnd::kQuitsWhileTheHostWaits && m_apps[0]->m_loadingProgress.m_bytesB[0]) {
            SDL_Event quit;
            SDL_zero(quit);
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            step = 6;
        }
        Use(back);
    }

    // With m_bNewGames, every machine holds a new game before it enters the
    // lobby, as hosting a new game and joining leave it.
    void PrepareMachine(int i) override
    {
        if (m_bNewGames)
            m_apps[i]->m_pGame->NewGame(1, 0);
    }
    bool m_bNewGames = false;

    std::vector<std::string> m_images;
    int m_steps[kMaxMachines] = {};
};

// Each row starts from a lobby of two players, slots 0 and 1 filled and
// ready, everybody listed; the change makes the case.
struct StartConditionCase {
    const char* name;
    int machine;
    std::function<void(CScreenMultiPlayerStartTest&)> change;
    bool expected;
};

class CScreenMultiPlayerStartConditionTest : public CScreenMultiPlayerStartTest,
                                             public testing::WithParamInterface<StartConditionCase> {
};

TEST_P(CScreenMultiPlayerStartConditionTest, TheDoneButtonFollowsTheStartCondition)
{
    const StartConditionCase& c = GetParam();
    StartMachines(2, true);
    FillSlot(0, 0, 1);
    FillSlot(1, 1, 2);
    OpenLobbies();
    Use(0);
    c.change(*this);
    EXPECT_EQ(CanStart(c.machine), c.expected);
    // The menu's done button shows the same.
    Use(c.machine);
    Lobby(c.machine)->RefreshSlots();
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "multiplayer");
    lua_getfield(L, -1, "donebuttonclickable");
    EXPECT_EQ(lua_toboolean(L, -1) != 0, c.expected);
    lua_pop(L, 2);
}

using Fixture = CScreenMultiPlayerStartTest;
INSTANTIATE_TEST_SUITE_P(
    Cases, CScreenMultiPlayerStartConditionTest,
    testing::Values(
        StartConditionCase{"ReadyLobbyOnTheHost", 0, [](Fixture&) {}, true},
        StartConditionCase{"ReadyLobbyOnTheClient", 1, [](Fixture&) {}, true},
        StartConditionCase{"LobbyNotOpen", 0, [](Fixture& t) { t.Lobby(0)->m_nScreenState = 0; }, false},
        StartConditionCase{"EngineStateThree", 0, [](Fixture& t) { t.Lobby(0)->m_nScreenState = 3; }, false},
        StartConditionCase{"OverARunningGameNothingElseCounts", 0,
                           [](Fixture& t) {
                               t.Lobby(0)->m_nScreenState = 2;
                               t.GameOf(0).m_characters[0] = -1;
                               t.SettingsOf(0).m_characterReady[1] = 0;
                               t.SettingsOf(0).m_characterStatus[4] = 2;
                           },
                           true},
        StartConditionCase{"SlotZeroEmptyWithTheOtherFiveFilledAndReady", 0,
                           [](Fixture& t) {
                               for (int slot = 2; slot < 6; ++slot)
                                   t.FillSlot(slot, slot, 1);
                               t.Turn(0);
                               t.GameOf(0).m_characters[0] = -1;
                           },
                           false},
        StartConditionCase{"AnEmptySlotBeingCreated", 0, [](Fixture& t) { t.SettingsOf(0).m_characterStatus[4] = 2; },
                           false},
        StartConditionCase{"AnEmptySlotBeingCreatedSeenOnAClient", 1,
                           [](Fixture& t) { t.SettingsOf(1).m_characterStatus[4] = 2; }, false},
        StartConditionCase{"AFilledSlotNotReady", 0, [](Fixture& t) { t.SettingsOf(0).m_characterReady[1] = 0; }, false},
        StartConditionCase{"AClientFromARunningGame", 1, [](Fixture& t) { t.SettingsOf(1).m_fromInGame = 1; }, false},
        StartConditionCase{"TheHostFromARunningGame", 0, [](Fixture& t) { t.SettingsOf(0).m_fromInGame = 1; }, true},
        StartConditionCase{"APlayerNotListed", 0,
                           [](Fixture& t) {
                               for (int32_t& id : t.SettingsOf(0).m_playerIds)
                                   if (id == 2)
                                       id = 0;
                           },
                           false},
        StartConditionCase{"AClientStillFetchingTheParty", 1,
                           [](Fixture& t) { t.SettingsOf(1).m_bWaitingForCharacters = 1; }, false}),
    [](const testing::TestParamInfo<StartConditionCase>& info) { return std::string(info.param.name); });

using StartPairs = std::vector<std::string>;

TEST_F(CScreenMultiPlayerStartTest, TheHostSavesServesReloadsAndLetsEverybodyIn)
{
    ReadyLobby(3, 8999, 9000, 4500);
    ScriptClients();
    Use(0);
    CVasGame& game = GameOf(0);
    const uint32_t goldBefore = game.GetPartyGold();
    Lobby(0)->OnMainDoneButtonClick(0);

    // The signals in their order, and the files each client asked for
    // answered.
    EXPECT_EQ(SignalsFrom(1), (StartPairs{std::string("C\x40", 2), "CC", "CB"}));
    for (uint32_t client : {2u, 3u}) {
        EXPECT_EQ(RequestsFrom(client), (StartPairs{"TARVON", "WORLDMAP", "DEFAULT"})) << client;
        EXPECT_EQ(SignalsFrom(client), (StartPairs{"SA"})) << client;
    }
    size_t answers = 0;
    for (const CSessionHarness::Frame& frame : m_harness->Sent())
        answers += frame.from == 1 && frame.bytes.size() >= 3 && frame.bytes[1] == 'R' && frame.bytes[2] == 'R';
    EXPECT_EQ(answers, 6u);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(m_steps[i], 5) << i;

    // The host is in the reloaded game, on the world screen, with the
    // party of the lobby in the start area.
    EXPECT_TRUE(HasSaveFile(0));
    EXPECT_EQ(std::string(game.m_sLastSaveName.GetString()), "default");
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), m_apps[0]->m_pScreenWorld);
    ASSERT_NE(game.GetPartyMember(0), nullptr);
    ASSERT_NE(game.GetPartyMember(1), nullptr);
    EXPECT_EQ(game.GetPartyMember(2), nullptr);
    EXPECT_EQ(std::string(game.GetPartyMember(0)->m_scriptName), "Rowan");
    EXPECT_EQ(std::string(game.GetPartyMember(1)->m_scriptName), "Tamsin");
    for (int slot = 0; slot < 2; ++slot) {
        CGameSprite* member = game.GetPartyMember(slot);
        ASSERT_NE(member->m_area, nullptr);
        EXPECT_EQ(std::string(member->m_area->m_resourceName.GetResRefStr().GetString()), "AR0100");
        // Stamps after the whole hour at 8999 come down to 4500.
        EXPECT_EQ(member->m_statistics.m_nJoinPartyTime, 4500u) << slot;
        EXPECT_EQ(member->m_baseStats.m_gold, 0u) << slot;
    }
    EXPECT_EQ(game.GetPartyLeaderId(), game.GetPartyMember(0)->m_id);
    EXPECT_EQ(m_apps[0]->m_pScreenWorld->m_bFrozen, 1);
    EXPECT_EQ(MessageBoxLastLine(), std::string(GameFetchText(0xF00536).GetString()));
    EXPECT_EQ(Settings(0).m_acceptJoins, 1);
    EXPECT_EQ(Lobby(0)->m_bStartingGame, 0);
    EXPECT_EQ(m_apps[0]->m_loadingProgress.m_bytesB[0], 0);
    // The new game's purses went to the party.
    m_harness->SetTurn(1, nullptr);
    m_harness->SetTurn(2, nullptr);
    m_stopped[1] = m_stopped[2] = true;
    Frame();
    EXPECT_EQ(game.GetPartyGold(), goldBefore + 80);
}

// Real clients: each runs its own lobby's frames and takes the host's start
// from its own update, as the program does.
TEST_F(CScreenMultiPlayerStartTest, ReadyClientsFollowTheHostFromTheirLobbiesIntoTheSameGame)
{
    // The area is wider and higher than the view, so that where the view
    // goes shows on whom it was centred.
    m_areaTilesAcross = 40;
    m_areaTilesDown = 30;
    m_bNewGames = true;
    ReadyLobby(3, 8999, 9000, 4500);
    OwnHomes();
    // Each client still holds an older "default" of its own.
    for (int i = 1; i < 3; ++i) {
        Use(i);
        GameOf(i).m_sLastSaveName = "default";
        const std::string folder = dimmResolvePath(GameOf(i).GetSaveGamePath().GetString());
        fs::create_directories(folder);
        std::ofstream(folder + "/TARVON.gam") << "an older game";
    }
    Use(0);
    const auto onWorld = [this](int i) {
        return m_apps[i]->GetActiveEngine() == static_cast<CWarp*>(m_apps[i]->m_pScreenWorld);
    };
    RunTogether({[&] { Lobby(0)->OnMainDoneButtonClick(0); },
                 [&] { EXPECT_TRUE(FramesUntil(1, [&] { return onWorld(1); }, 20)) << "client 1"; },
                 [&] { EXPECT_TRUE(FramesUntil(2, [&] { return onWorld(2); }, 20)) << "client 2"; }});

    EXPECT_EQ(SignalsFrom(1), (StartPairs{std::string("C\x40", 2), "CC", "CB"}));
    for (int i = 0; i < 3; ++i) {
        Use(i);
        CVasGame& game = GameOf(i);
        EXPECT_TRUE(onWorld(i)) << i;
        EXPECT_EQ(std::string(game.m_sLastSaveName.GetString()), "default") << i;
        ASSERT_NE(game.GetPartyMember(1), nullptr) << i;
        EXPECT_EQ(game.GetPartyMember(2), nullptr) << i;
        EXPECT_EQ(std::string(game.GetPartyMember(0)->m_scriptName), "Rowan") << i;
        EXPECT_EQ(std::string(game.GetPartyMember(1)->m_scriptName), "Tamsin") << i;
        for (int slot = 0; slot < 2; ++slot) {
            CGameSprite* member = game.GetPartyMember(slot);
            ASSERT_NE(member->m_area, nullptr) << i << " " << slot;
            EXPECT_EQ(std::string(member->m_area->m_resourceName.GetResRefStr().GetString()), "AR0100") << i;
            EXPECT_EQ(member->m_statistics.m_nJoinPartyTime, 4500u) << i << " " << slot;
        }
        EXPECT_EQ(m_apps[i]->m_pScreenWorld->m_bFrozen, 1) << i;
        EXPECT_EQ(Lobby(i)->m_bStartingGame, 0) << i;
    }
    for (uint32_t client : {2u, 3u}) {
        // The fetched files (the area's state too, which its load asks the
        // host for), and the client's own word that it loaded.
        EXPECT_EQ(RequestsFrom(client), (StartPairs{"TARVON", "WORLDMAP", "AR0100", "DEFAULT"})) << client;
        EXPECT_EQ(SignalsFrom(client), (StartPairs{"SA"})) << client;
        // Its older save is gone: the game came from the host's files.
        EXPECT_FALSE(HasSaveFile(int(client - 1)) && ReadSaveFile(int(client - 1)) == "an older game") << client;
    }
    // Client 1 controls Tamsin: its view is centred on her (as far as the
    // area's edges let it), not on Rowan, whom the host controls.
    Use(1);
    CVasGame& first = GameOf(1);
    CAreaView& view = first.GetPartyMember(1)->m_area->m_view;
    const auto centredOn = [&view](const CGameSprite* member) {
        int32_t x = member->m_position.x - view.m_viewRect.Width() / 2;
        int32_t y = member->m_position.y - view.m_viewRect.Height() / 2;
        view.ClampViewPosition(x, y, view.m_viewRect);
        return CPoint(x, y);
    };
    ASSERT_NE(centredOn(first.GetPartyMember(1)), centredOn(first.GetPartyMember(0)));
    EXPECT_EQ(view.GetViewPosition(), centredOn(first.GetPartyMember(1)));
    EXPECT_EQ(m_apps[1]->m_pScreenWorld->m_bCenterRequest, 0);
    Use(2);
    EXPECT_EQ(m_apps[2]->m_pScreenWorld->m_bCenterRequest, 1);
    EXPECT_EQ(m_apps[2]->m_pScreenWorld->m_centerPoint, CPoint(100, 120));
}

// The host says it saved but never answers the client's request for the
// game file: the client's request fails, it leaves the session and shows
// why on the connection screen.
TEST_F(CScreenMultiPlayerStartTest, AClientWhoseRequestFailsAfterTheSaveSignalLeavesForTheConnectionScreen)
{
    m_bNewGames = true;
    ReadyLobby(2, 9000, 9000, 9000);
    OwnHomes();
    m_apps[1]->m_messenger.m_nClientTimeout = 31;
    LogCapture log;
    std::atomic<bool> clientDone{false};
    RunTogether({[&] {
                     m_apps[0]->m_messenger.SendSignal('C', 64);
                     // Pumping, never serving, until the client is done.
                     while (!clientDone)
                         m_apps[0]->m_network.PumpMessages();
                 },
                 [&] {
                     EXPECT_TRUE(FramesUntil(1, [&] {
                         return m_apps[1]->GetActiveEngine() != static_cast<CWarp*>(Lobby(1));
                     }, 5));
                     clientDone = true;
                 }});
    Use(1);
    EXPECT_EQ(RequestsFrom(2), (StartPairs{"TARVON"}));
    EXPECT_TRUE(SignalsFrom(2).empty());
    EXPECT_TRUE(log.Contains("no answer from the host within 31 seconds"));
    EXPECT_TRUE(log.Contains("Lobby: the host's game file did not come; leaving the session"));
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[1]->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(m_apps[1]->m_pScreenConnection));
    EXPECT_EQ(Lobby(1)->GetEngineState(), 0);
    EXPECT_EQ(Lobby(1)->m_bStartingGame, 0);
    EXPECT_EQ(m_apps[1]->m_loadingProgress.m_bytesA[0], 0);
    EXPECT_EQ(GameOf(1).m_bGameInProgress, 0);
    // No version quarrel was recorded: the popup says the session ended.
    lua_State* L = PellixGetLua();
    lua_getglobal(L, "TEXT_popup_info");
    EXPECT_EQ(lua_tonumber(L, -1), double(0xF004A2));
    lua_pop(L, 1);
}

// A client whose lobby shows an unready slot does not start: its frames
// stay in the lobby, ask the host for nothing and keep its saved game.
TEST_F(CScreenMultiPlayerStartTest, AClientWhoseLobbyIsNotReadyStaysInIt)
{
    ReadyLobby(2, 9000, 9000, 9000);
    OwnHomes();
    Use(1);
    SettingsOf(1).m_characterReady[1] = 0;
    GameOf(1).m_sLastSaveName = "default";
    const std::string folder = dimmResolvePath(GameOf(1).GetSaveGamePath().GetString());
    fs::create_directories(folder);
    std::ofstream(folder + "/TARVON.gam") << "an older game";
    for (int n = 0; n < 3; ++n)
        Frame();
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(Lobby(1)));
    EXPECT_EQ(Lobby(1)->m_bFollowHost, 0);
    EXPECT_EQ(Lobby(1)->m_bStartingGame, 0);
    EXPECT_TRUE(RequestsFrom(2).empty());
    EXPECT_TRUE(SignalsFrom(2).empty());
    EXPECT_EQ(ReadSaveFile(1), "an older game");
}

TEST_F(CScreenMultiPlayerStartTest, AStampAtTheWholeHourStaysAndADifficultyIsSetFirst)
{
    ReadyLobby(2, 9001, 9000, 4500);
    ScriptClients();
    Use(0);
    Lobby(0)->OnMainDoneButtonClick(3);
    CVasGame& game = GameOf(0);
    ASSERT_NE(game.GetPartyMember(1), nullptr);
    EXPECT_EQ(game.GetPartyMember(0)->m_statistics.m_nJoinPartyTime, 9000u);
    EXPECT_EQ(game.GetPartyMember(1)->m_statistics.m_nJoinPartyTime, 4500u);
    const CVariable* difficulty = game.m_variables.Find(CString("GameDifficulty"));
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->m_intValue, 3);
}

// The difficulty comes first: a lobby that cannot start still takes it,
// and nothing else happens.
TEST_F(CScreenMultiPlayerStartTest, ADifficultyIsSetEvenWhenTheLobbyCannotStart)
{
    ReadyLobby(2, 9000, 9000, 9000);
    Use(0);
    SettingsOf(0).m_characterReady[1] = 0;
    Lobby(0)->OnMainDoneButtonClick(4);
    const CVariable* difficulty = GameOf(0).m_variables.Find(CString("GameDifficulty"));
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->m_intValue, 4);
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), static_cast<CWarp*>(Lobby(0)));
    EXPECT_TRUE(SignalsFrom(1).empty());
    EXPECT_FALSE(HasSaveFile(0));
}

// The arena add-on keeps no party purse: a new game there sends the
// characters' gold nowhere, and still nobody carries any.
TEST_F(CScreenMultiPlayerStartTest, InTheArenaAddOnANewGamesGoldGoesToNoPurse)
{
    ReadyLobby(2, 9000, 9000, 9000);
    for (int i = 0; i < 2; ++i)
        GameOf(i).m_bMissionPackQES = 1;
    ScriptClients();
    Use(0);
    CVasGame& game = GameOf(0);
    const uint32_t goldBefore = game.GetPartyGold();
    Lobby(0)->OnMainDoneButtonClick(0);
    ASSERT_EQ(m_apps[0]->GetActiveEngine(), static_cast<CWarp*>(m_apps[0]->m_pScreenWorld));
    ASSERT_NE(game.GetPartyMember(1), nullptr);
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(game.GetPartyMember(slot)->m_baseStats.m_gold, 0u) << slot;
        EXPECT_EQ(game.GetPartyMember(slot)->m_derivedStats.m_gold, 0u) << slot;
    }
    m_harness->SetTurn(1, nullptr);
    m_stopped[1] = true;
    Frame();
    EXPECT_EQ(game.GetPartyGold(), goldBefore);
}

TEST_F(CScreenMultiPlayerStartTest, ASilentClientIsDroppedAfterASecondTimeOutAndTheOthersGoOn)
{
    ReadyLobby(3, 9000, 9000, 9000);
    ScriptClients(ClientEnd::kSilent);
    Use(0);
    LogCapture log;
    const uint32_t before = PellixGetTicks();
    Lobby(0)->OnMainDoneButtonClick(0);
    EXPECT_GE(PellixGetTicks() - before, 400000u);
    EXPECT_TRUE(log.Contains("player 3 has not loaded the game within 200 seconds"));
    EXPECT_TRUE(log.Contains("Player 3 did not signal SA in time; dropped from the session"));
    EXPECT_FALSE(HasPlayer(0, 2));
    EXPECT_TRUE(HasPlayer(0, 1));
    EXPECT_EQ(SignalsFrom(1), (StartPairs{std::string("C\x40", 2), "CC", "CB"}));
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), m_apps[0]->m_pScreenWorld);
    // Everybody saw the countdown run down, and 0 while the host waited on.
    std::vector<int32_t> countdowns;
    const auto take = [&countdowns](int32_t value) {
        if (countdowns.empty() || countdowns.back() != value)
            countdowns.push_back(value);
    };
    for (const CSessionHarness::Frame& frame : m_harness->Sent())
        if (frame.from == 1 && frame.to == 2 && frame.bytes.size() == 21 && frame.bytes[1] == 'B' && frame.bytes[2] == 'S'
            && frame.bytes[20] == 1) {
            int32_t value = 0;
            std::memcpy(&value, frame.bytes.data() + 16, 4);
            take(value);
        }
    ASSERT_GE(countdowns.size(), 3u);
    EXPECT_EQ(countdowns.front(), 200);
    EXPECT_EQ(countdowns.back(), 0);
    EXPECT_TRUE(std::is_sorted(countdowns.rbegin(), countdowns.rend()));
}

TEST_F(CScreenMultiPlayerStartTest, TheSessionEndingWhileTheHostWaitsLeadsToTheConnectionScreen)
{
    ReadyLobby(2, 9000, 9000, 9000);
    ScriptClients(ClientEnd::kEndsSession);
    Use(0);
    Lobby(0)->OnMainDoneButtonClick(0);
    EXPECT_EQ(SignalsFrom(1), (StartPairs{std::string("C\x40", 2), "CC"}));
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), m_apps[0]->m_pScreenConnection);
    EXPECT_EQ(Lobby(0)->GetEngineState(), 0);
    EXPECT_EQ(Lobby(0)->m_bStartingGame, 0);
    EXPECT_EQ(GameOf(0).m_bGameInProgress, 0);
}

// A quit request ends the start's waits as every session wait ends: the
// session is left, the machine lands on the connection screen and the
// request stays queued for the main loop.
bool TakeQueuedQuit()
{
    SDL_Event queued;
    return SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1;
}

TEST_F(CScreenMultiPlayerStartTest, AQuitRequestWhileTheHostWaitsForTheLoadsLeavesTheSession)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    ReadyLobby(2, 9000, 9000, 9000);
    ScriptClients(ClientEnd::kQuitsWhileTheHostWaits);
    Use(0);
    LogCapture log;
    Lobby(0)->OnMainDoneButtonClick(0);
    EXPECT_TRUE(log.Contains(
        "Lobby start, waiting for the clients: the program is asked to end; the wait is given up and the session left"));
    EXPECT_EQ(m_steps[1], 6);
    EXPECT_EQ(SignalsFrom(1), (StartPairs{std::string("C\x40", 2), "CC"}));
    EXPECT_FALSE(m_apps[0]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), static_cast<CWarp*>(m_apps[0]->m_pScreenConnection));
    EXPECT_TRUE(TakeQueuedQuit());
}

TEST_F(CScreenMultiPlayerStartTest, AQuitRequestWhileAClientWaitsForTheHostLeavesTheSession)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    // The host never starts.
    ReadyLobby(2, 9000, 9000, 9000);
    Use(1);
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    LogCapture log;
    Lobby(1)->OnMainDoneButtonClick(0);
    EXPECT_TRUE(log.Contains(
        "Lobby start, waiting for the host: the program is asked to end; the wait is given up and the session left"));
    EXPECT_TRUE(RequestsFrom(2).empty());
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_EQ(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(m_apps[1]->m_pScreenConnection));
    EXPECT_EQ(Lobby(1)->m_bStartingGame, 0);
    EXPECT_TRUE(TakeQueuedQuit());
}

TEST_F(CScreenMultiPlayerStartTest, OverARunningGameTheDoneButtonOnlyReturnsToTheWorld)
{
    ReadyLobby(2, 9000, 9000, 9000);
    Use(0);
    Lobby(0)->m_nScreenState = 2;
    const uint8_t picture = GameOf(0).m_nLoadingPicture;
    Lobby(0)->OnMainDoneButtonClick(0);
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), m_apps[0]->m_pScreenWorld);
    EXPECT_TRUE(SignalsFrom(1).empty());
    EXPECT_FALSE(HasSaveFile(0));
    EXPECT_EQ(GameOf(0).m_nLoadingPicture, picture);
}

} // namespace
