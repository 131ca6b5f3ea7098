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
    // The world stays as it is in a session: the screen neither pauses it
    // nor resumes it.
    m_app->SelectEngine(m_options);
    EXPECT_EQ(m_app->m_pScreenWorld->m_bPaused, 0);
    m_options->LoadGame();
    ASSERT_TRUE(Active(m_load));
    EXPECT_EQ(m_load->GetEngineState(), CScreenLoad::kModeSessionGame);
    EXPECT_EQ(Settings().m_lobbyFlag, 0);
    EXPECT_EQ(Settings().m_fromInGame, 1);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(LuaText("gameSaves.files[1].fileName"), "Shared");

    EXPECT_EQ(m_load->LoadSavedGame("Shared"), 1);
    EXPECT_EQ(m_game->m_nCharacters, 2);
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
