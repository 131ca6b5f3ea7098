// The options and load screens in a hosted session: loading takes the
// party's control here and opens the load list for the session, the host's
// load holds every character while the game comes in and sets the lobby
// up after it, and quitting or cancelling leaves the session for the
// connection screen.

#include "tests/tarvon/screens/SaveLoadFixture.h"
#include "tests/support/SessionByHand.h"

#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"

namespace {

class SessionScreensTest : public SaveLoadScreensTest {
protected:
    void SetUp() override
    {
        SaveLoadScreensTest::SetUp();
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = 1;
        SetLocalSlot(network, 0);
        network.m_nHostSlot = 0;
        SetSessionSlot(network, 0, kHostId, "host");
        m_lobby = m_app->m_pScreenMultiPlayer;
        m_connection = m_app->m_pScreenConnection;
    }
    void TearDown() override
    {
        m_app->m_network.m_nSessionState = 0;
        m_app->m_network.m_bHosting = 0;
        SaveLoadScreensTest::TearDown();
    }
    CSessionSettings& Settings() const { return m_game->m_multiplayerSettings; }
    // How many packets of the type this machine sent.
    int Sent(uint8_t major, uint8_t minor) const
    {
        int count = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION position = packets.GetHeadPosition(); position;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(position));
            count += packet->m_major == major && packet->m_minor == minor ? 1 : 0;
        }
        return count;
    }

    static constexpr uint32_t kHostId = 1;
    CScreenMultiPlayer* m_lobby = nullptr;
    CScreenConnection* m_connection = nullptr;
};

TEST_F(SessionScreensTest, LoadingFromTheEscapeMenuOpensTheSessionsListAndTheHostsLoadSetsTheLobbyUp)
{
    m_game->m_sLastSaveName = "Shared";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(m_home.Path()) / "mpsave" / "Shared"));
    // The host controls the two members; the other slots name players
    // who are not here.
    const int32_t controllers[CSessionSettings::kSlotCount] = {int32_t(kHostId), int32_t(kHostId), 42, 43, 44, 45};
    for (int slot = 0; slot < CSessionSettings::kSlotCount; ++slot)
        Settings().m_characterControllers[slot] = controllers[slot];
    Settings().m_fromInGame = 0;
    Settings().m_lobbyFlag = 1;
    // A guest in the session; the second member is another player's.
    SetSessionSlot(m_app->m_network, 1, 42, "guest");
    Character(1)->m_controllerPlayer = 42;
    Character(1)->m_controllerObjectId = 9;
    m_game->m_remoteObjects.Add(42, 9, uint32_t(m_game->GetCharacterSlotId(1)), 0);
    // The world stays as it is in a session: the screen neither pauses it
    // nor resumes it.
    m_app->SelectEngine(m_options);
    EXPECT_EQ(m_app->m_pScreenWorld->m_bPaused, 0);
    m_app->m_network.ClearSentPackets();
    m_options->LoadGame();
    ASSERT_TRUE(Active(m_load));
    // The host took the second member and said so, then told everybody to
    // forget the game's objects.
    EXPECT_EQ(Sent('O', 'C'), 1);
    EXPECT_EQ(Sent('O', 'P'), 1);
    EXPECT_EQ(m_load->GetEngineState(), CScreenLoad::kModeSessionGame);
    EXPECT_EQ(Settings().m_lobbyFlag, 0);
    EXPECT_EQ(Settings().m_fromInGame, 1);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(LuaText("gameSaves.files[1].fileName"), "Shared");

    m_app->m_network.ClearSentPackets();
    Settings().m_sessionState = 0;
    EXPECT_EQ(m_load->LoadSavedGame("Shared"), 1);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    // The guest got both members of the loaded game; the lobby starts with
    // no pair of the game before and the session set up.
    EXPECT_EQ(Sent('P', 'd'), 2);
    uint32_t local = 0;
    EXPECT_EQ(m_game->m_remoteObjects.Find(kHostId, uint32_t(m_game->GetCharacterSlotId(0)), &local), 0);
    EXPECT_EQ(Settings().m_sessionState, 1);
    // The characters were the host's during the load and went back after.
    for (int slot = 0; slot < CSessionSettings::kSlotCount; ++slot) {
        EXPECT_EQ(Settings().m_savedControllers[slot], controllers[slot]) << slot;
        EXPECT_EQ(Settings().m_characterControllers[slot], controllers[slot]) << slot;
    }
    // The lobby takes over with the loaded party's slots filled.
    EXPECT_TRUE(Active(m_lobby));
    EXPECT_EQ(m_lobby->m_nScreenState, 1);
    EXPECT_EQ(m_lobby->m_nNotifiedState, 1);
    EXPECT_EQ(Settings().m_lobbyFlag, 1);
    EXPECT_EQ(Settings().m_characterStatus[0], CSessionSettings::kStatusInPlay);
    EXPECT_EQ(Settings().m_characterStatus[1], CSessionSettings::kStatusInPlay);
    EXPECT_EQ(Settings().m_characterStatus[2], CSessionSettings::kStatusEmpty);
    EXPECT_TRUE(Settings().IsPlayerListed(int32_t(kHostId)));
}

// A saved game hosted from the connection screen opens the lobby; the
// players fetch their characters there, so the load sends none.
TEST_F(SessionScreensTest, AGameHostedForTheLobbySendsNoCharactersYet)
{
    m_game->m_sLastSaveName = "Shared";
    ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    SetSessionSlot(m_app->m_network, 1, 42, "guest");
    m_load->RefreshForMode(CScreenLoad::kModeLobby);
    m_app->SelectEngine(m_load);
    m_app->m_network.ClearSentPackets();
    EXPECT_EQ(m_load->LoadSavedGame("Shared"), 1);
    EXPECT_TRUE(Active(m_lobby));
    EXPECT_EQ(Sent('P', 'd'), 0);
}

// The save screen holds the game for every machine while it is open, as a
// pause of the system: a save made at once still lets every machine go on,
// since the players' own limit on quick pauses does not apply to it, and
// neither the pause nor the resume prints a line.
TEST_F(SessionScreensTest, ASaveOnTheHostHoldsTheGameForEveryoneAndLetsItGoAtOnce)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->SelectEngine(world);
    world->m_dialogLines.clear();
    m_app->SelectEngine(m_options);
    m_options->SaveGame(CScreenSave::kModeReturnToWorld);
    ASSERT_TRUE(Active(m_save));
    EXPECT_EQ(world->m_bPaused, 1);
    EXPECT_EQ(world->m_bPausedByPlayer, 0);
    ASSERT_TRUE(m_save->SaveGame(m_save->m_slots.GetCount() - 1, "Together"));
    EXPECT_TRUE(Active(world));
    EXPECT_EQ(world->m_bPaused, 0);
    // The only line is the save's own.
    ASSERT_EQ(world->m_dialogLines.size(), 1u);
    EXPECT_EQ(world->m_dialogLines.back().m_text, SelfName(kSavedText).c_str());
}

// While the host's load list is up for the lobby or the session's game, a
// player who joined meanwhile is let in and the session settings go to
// everybody; outside those modes nobody is let in here.
TEST_F(SessionScreensTest, TheLoadListLetsJoinedPlayersInAndTellsEverybody)
{
    for (const int32_t mode : {CScreenLoad::kModeLobby, CScreenLoad::kModeSessionGame, CScreenLoad::kModeSingleGame}) {
        SCOPED_TRACE(mode);
        m_load->RefreshForMode(mode);
        m_app->SelectEngine(m_load);
        SetSessionSlot(m_app->m_network, 1, 7, "guest", false);
        m_app->m_network.ClearSentPackets();
        m_load->OnUpdate();
        const bool lets = mode != CScreenLoad::kModeSingleGame;
        EXPECT_EQ(m_app->m_network.FindPlayerSlot(7, false), lets ? 1 : -1);
        EXPECT_EQ(Sent('M', 'S'), lets ? 1 : 0);
        SetSessionSlot(m_app->m_network, 1, 0, nullptr);
    }
}

TEST_F(SessionScreensTest, QuitLeavesTheSessionOnceForTheConnectionScreen)
{
    m_app->m_messenger.m_bSessionClosed = 1;
    m_app->SelectEngine(m_options);
    Lua("optionsScreen:QuitGame()");
    EXPECT_TRUE(Active(m_connection));
    EXPECT_EQ(LuaText("TEXT_popup_info"), std::to_string(0xF004A2));
    EXPECT_EQ(m_lobby->m_nNotifiedState, 0);
    EXPECT_EQ(m_app->m_network.m_nSessionState, 0);
    EXPECT_EQ(m_app->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(m_app->m_messenger.m_bSessionClosed, 0);
    EXPECT_EQ(m_game->m_nCharacters, 0);
}

TEST_F(SessionScreensTest, CancellingTheSessionsListLeavesTheSession)
{
    m_load->RefreshForMode(CScreenLoad::kModeSessionGame);
    m_app->SelectEngine(m_load);
    Settings().m_fromInGame = 1;
    m_load->OnMainCancelButtonClick();
    EXPECT_TRUE(Active(m_connection));
    EXPECT_EQ(m_app->m_network.m_nSessionState, 0);
    EXPECT_EQ(m_app->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(Settings().m_fromInGame, 0);
    EXPECT_EQ(Settings().m_lobbyFlag, 1);
}

} // namespace
