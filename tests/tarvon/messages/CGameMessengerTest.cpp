#include "tarvon/messages/CGameMessenger.h"

#include "pellix/app/AppServices.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/SessionSettingsWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class MessengerFixture : public TarvonAppTest {
protected:
    void Start(int local)
    {
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_messenger = &m_app->m_messenger;
        std::vector<CNetwork*> machines;
        for (int i = 0; i < 4; ++i) {
            m_peers[i] = std::make_unique<CNetwork>();
            machines.push_back(i == local ? &m_app->m_network : m_peers[i].get());
        }
        m_harness = std::make_unique<CSessionHarness>(machines);
        m_game->m_multiplayerSettings.ResetPermissions();
        m_app->m_network.ClearSentPackets();
    }
    void TearDown() override
    {
        m_harness.reset();
        TarvonAppTest::TearDown();
    }
    size_t SentCount(uint8_t major, uint8_t minor, uint32_t to) const
    {
        size_t count = 0;
        const CPtrList& list = m_app->m_network.GetSentPackets();
        for (POSITION p = list.GetHeadPosition(); p;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(list.GetNext(p));
            count += packet->m_major == major && packet->m_minor == minor && packet->m_nToPlayerId == to;
        }
        return count;
    }
    bool Dispatch(int slot, const std::string& frame)
    {
        return m_messenger->DispatchFrame(slot, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
    }
    // Sends a frame from a peer machine to this one by name.
    void PeerSends(int peer, const std::string& frame, const char* to)
    {
        m_peers[peer]->SendRawMessage(to, 0x200, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
        m_peers[peer]->PumpMessages();
    }

    CVasGame* m_game = nullptr;
    CGameMessenger* m_messenger = nullptr;
    std::unique_ptr<CNetwork> m_peers[4];
    std::unique_ptr<CSessionHarness> m_harness;
};

using CGameMessengerTest = MessengerFixture;

TEST_F(CGameMessengerTest, CheckedEntryOnAClient)
{
    Start(1);
    datakit::SessionSettingsRecord record;
    record.importSetting = 3;
    const std::string settings = datakit::SessionSettingsFrame(record);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    struct Case {
        const char* what;
        int slot;
        std::string frame;
        bool applied;
    } cases[] = {
        {"settings from a player", 3, settings, false},
        {"settings one byte short", 0, settings.substr(0, 244), false},
        {"empty", 0, std::string(), false},
        {"two bytes", 0, std::string("\xFFM", 2), false},
        {"unknown pair", 0, std::string("\xFFZz", 3), false},
        {"a request meant for the host", 0, std::string("\xFFMD", 3), false},
        {"no sender slot", -1, settings, false},
        {"settings from the host", 0, settings, true},
    };
    for (const Case& c : cases) {
        s.m_importSetting = 7;
        EXPECT_EQ(Dispatch(c.slot, c.frame), c.applied) << c.what;
        EXPECT_EQ(s.m_importSetting, c.applied ? 3 : 7) << c.what;
    }
    EXPECT_EQ(SentCount('M', 'S', 2), 0u);
}

TEST_F(CGameMessengerTest, CheckedEntryOnTheHost)
{
    Start(0);
    datakit::SessionSettingsRecord record;
    record.importSetting = 3;
    EXPECT_FALSE(Dispatch(0, datakit::SessionSettingsFrame(record)));
    EXPECT_FALSE(Dispatch(2, datakit::SessionSettingsFrame(record)));
    EXPECT_EQ(m_game->m_multiplayerSettings.m_importSetting, 7);
    // 'M','D' is answered with the record to the one who asked.
    EXPECT_TRUE(Dispatch(2, std::string("\xFFMD", 3)));
    EXPECT_EQ(SentCount('M', 'S', 3), 1u);
    // A controller-only broadcast naming another player's object is forged.
    std::string visual("\xFF\x43\x04", 3); // change direction: routing 2
    visual += std::string("\x02\x00\x00\x00\x05\x00\x00\x00", 8);
    EXPECT_FALSE(Dispatch(2, visual));
    EXPECT_FALSE(m_messenger->RunMessageFrame(2, reinterpret_cast<const uint8_t*>(visual.data()), 11));
    // Heartbeats are never rebuilt; the session ends nothing here.
    const std::string heartbeat("\xFF\x43\x91" "0123456789ab", 15);
    EXPECT_FALSE(Dispatch(1, heartbeat));
}

TEST_F(CGameMessengerTest, DispatcherListsBeforeApplyingGameFrames)
{
    Start(1);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    m_game->m_nPartyGold = 50;
    const std::string gold("\xFF\x43\x1F\x1E\x00\x00\x00\x01\x00", 9);
    datakit::SessionSettingsRecord unlisted;
    unlisted.importSetting = 3;
    PeerSends(0, gold, "player2");
    PeerSends(0, datakit::SessionSettingsFrame(unlisted), "player2");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(s.m_importSetting, 3);
    EXPECT_EQ(m_game->m_nPartyGold, 50);

    datakit::SessionSettingsRecord listed;
    listed.players[0].listedId = 2;
    PeerSends(0, datakit::SessionSettingsFrame(listed), "player2");
    PeerSends(0, gold, "player2");
    PeerSends(0, std::string("\xFF\x43\x91" "0123456789ab", 15), "player2");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(s.IsPlayerListed(2));
    EXPECT_EQ(m_game->m_nPartyGold, 80);
    EXPECT_EQ(m_app->m_network.GetIncomingCount(0), 0);
}

TEST_F(CGameMessengerTest, TheHostsPumpAnswersOneRequestOfEachKindPerCall)
{
    Start(0);
    for (int peer : {1, 2, 3})
        PeerSends(peer, std::string("\xFFMD", 3), "player1");
    for (size_t call = 1; call <= 3; ++call) {
        m_messenger->ServiceBlockingMessages();
        EXPECT_EQ(SentCount('M', 'S', 2) + SentCount('M', 'S', 3) + SentCount('M', 'S', 4), call);
    }
    // Slot order: player 2 first.
    EXPECT_EQ(SentCount('M', 'S', 2), 1u);
    EXPECT_EQ(m_messenger->m_bPumping, 0);
}

TEST_F(CGameMessengerTest, AClientsWaitIsAnsweredWhileTheHostRuns)
{
    Start(1);
    CNetwork& host = *m_peers[0];
    datakit::SessionSettingsRecord record;
    record.importSetting = 1;
    // The host's turn: answer a request for the record.
    m_harness->SetTurn(0, [&] {
        host.PumpMessages();
        uint32_t length = 0;
        if (uint8_t* request = host.FetchSpecificMessage(1, 'M', 'D', &length)) {
            delete[] request;
            const std::string frame = datakit::SessionSettingsFrame(record);
            host.SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(frame.data()),
                                uint32_t(frame.size()));
            host.PumpMessages();
        }
    });
    ASSERT_TRUE(m_app->m_network.SendMessage("player1", 0x200, 'M', 'D', nullptr, 0));
    EXPECT_TRUE(m_messenger->WaitForReply("player1", 'M', 'S', 10));
    EXPECT_EQ(m_game->m_multiplayerSettings.m_importSetting, 1);

    // A peer that leaves ends the wait; so does the end of the session.
    m_harness->SetTurn(0, nullptr);
    EXPECT_FALSE(m_messenger->WaitForReply("player1", 'M', 'S', 3));
    m_app->m_network.RemovePlayer(2);
    EXPECT_FALSE(m_messenger->WaitForReply("player3", 'M', 'S', 0));
    m_app->m_network.m_nSessionState = 0;
    EXPECT_FALSE(m_messenger->WaitForReply("player1", 'M', 'S', 0));
}

TEST_F(CGameMessengerTest, AClientTakesTheHostsDifficultyFlags)
{
    Start(1);
    CNetwork& host = *m_peers[0];
    CGameOptions& o = m_game->m_options;
    auto global = [&](const char* name) {
        const CVariable* variable = m_game->m_variables.Find(name);
        return variable ? variable->m_intValue : -999;
    };
    // The host's turn: answer the request with story and nightmare mode.
    m_harness->SetTurn(0, [&] {
        host.PumpMessages();
        uint32_t length = 0;
        if (uint8_t* request = host.FetchSpecificMessage(1, 'M', 'n', &length)) {
            delete[] request;
            const uint8_t flags = 0x03;
            host.SendMessage("player2", 0x200, 'M', 'N', &flags, 1);
            host.PumpMessages();
        }
    });
    o.m_bNightmareBonusGold = 1;
    EXPECT_TRUE(m_messenger->RequestDifficultyFlags(1));
    EXPECT_EQ(o.m_bNightmareMode, 1);
    EXPECT_EQ(o.m_bStoryMode, 1);
    EXPECT_EQ(o.m_bNightmareBonusGold, 0);
    EXPECT_EQ(global("QV_STORY_MODE"), 1);
    EXPECT_EQ(global("QV_NIGHTMARE_MODE"), 1);

    // Only the host's flags count, and only a whole byte of them.
    struct Case {
        const char* what;
        int slot;
        std::string frame;
        bool applied;
    } cases[] = {
        {"from a player", 2, std::string("\xFFMN\x0C", 4), false},
        {"without the byte", 0, std::string("\xFFMN", 3), false},
        {"bonus flags only", 0, std::string("\xFFMN\x0C", 4), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dispatch(c.slot, c.frame), c.applied) << c.what;
        EXPECT_EQ(o.m_bStoryMode, c.applied ? 0 : 1) << c.what;
        EXPECT_EQ(global("QV_NIGHTMARE_MODE"), c.applied ? 0 : 1) << c.what;
    }
    EXPECT_EQ(o.m_bNightmareBonusGold, 1);
    EXPECT_EQ(o.m_bNightmareBonusXP, 1);

    // A wait gives up when the session ends before the answer.
    m_harness->SetTurn(0, [&] { m_app->m_network.m_nSessionState = 0; });
    EXPECT_FALSE(m_messenger->RequestDifficultyFlags(1));
}

TEST_F(CGameMessengerTest, TheHostAnswersADifficultyRequestWithItsFlags)
{
    Start(0);
    CGameOptions& o = m_game->m_options;
    o.m_bStoryMode = 1;
    o.m_bNightmareBonusXP = 1;
    EXPECT_TRUE(Dispatch(2, std::string("\xFFMn", 3)));
    const auto* answer = static_cast<const CNetwork::CPacket*>(m_app->m_network.GetSentPackets().GetTail());
    EXPECT_EQ(answer->m_nToPlayerId, 3u);
    EXPECT_EQ(answer->m_major, 'M');
    EXPECT_EQ(answer->m_minor, 'N');
    ASSERT_EQ(answer->m_nLength, 1u);
    EXPECT_EQ(answer->m_pData[0], 0x0A);
    // The host never takes flags, nor asks for them.
    EXPECT_FALSE(Dispatch(1, std::string("\xFFMN\x01", 4)));
    EXPECT_FALSE(m_messenger->RequestDifficultyFlags(0));
    EXPECT_EQ(o.m_bNightmareMode, 0);
}

TEST(IsPlayerCommandPacketTest, FifteenSubtypesBelow59)
{
    const int commands[] = {0, 1, 5, 8, 12, 18, 27, 28, 39, 40, 44, 45, 52, 57, 58};
    int found = 0;
    for (int subtype = 0; subtype < 256; ++subtype) {
        const uint8_t frame[3] = {0xFF, 'C', uint8_t(subtype)};
        const bool command = IsPlayerCommandPacket(frame);
        const bool listed = std::find(std::begin(commands), std::end(commands), subtype) != std::end(commands);
        EXPECT_EQ(command, listed) << subtype;
        found += command;
    }
    EXPECT_EQ(found, 15);
    const uint8_t notMarked[3] = {0x00, 'C', 0};
    const uint8_t notC[3] = {0xFF, 'M', 0};
    EXPECT_FALSE(IsPlayerCommandPacket(notMarked));
    EXPECT_FALSE(IsPlayerCommandPacket(notC));
}

TEST_F(CGameMessengerTest, UpdateSessionStateActsOnRequests)
{
    Start(0);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    CMessageRouter& router = m_app->m_router;
    m_app->SelectEngine(m_app->m_pScreenWorld);
    // A join waits while a dialog is led.
    m_game->m_bPlayerJoined = 1;
    m_game->SetGameInputState(0x502);
    router.UpdateSessionState();
    EXPECT_EQ(m_game->m_bPlayerJoined, 1);
    EXPECT_EQ(SentCount('M', 'S', 0), 0u);
    m_game->SetGameInputState(-1);
    router.UpdateSessionState();
    EXPECT_EQ(m_game->m_bPlayerJoined, 0);
    EXPECT_EQ(m_game->m_nSessionMode, 4);
    EXPECT_EQ(m_app->m_pScreenMultiPlayer->m_nPendingState, 1);
    EXPECT_EQ(m_app->m_pScreenMultiPlayer->m_nNotifiedState, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenMultiPlayer));
    EXPECT_EQ(s.m_fromInGame, 1);
    EXPECT_EQ(SentCount('M', 'l', 0), 1u);
    EXPECT_EQ(SentCount('M', 'S', 0), 1u);
    EXPECT_EQ(router.m_lastFromInGame, 1);

    // The leave request leaves once.
    m_messenger->m_bSessionLeft = 1;
    router.UpdateSessionState();
    EXPECT_FALSE(m_app->m_network.IsMultiplayer());
    EXPECT_EQ(m_messenger->m_bSessionLeft, 0);
}

} // namespace

namespace {

// Through the running program: the frame pump the application installs
// moves the host's record in, and the next update applies it.
TEST_F(CGameMessengerTest, TheApplicationsPumpAndUpdateApplyTheHostsRecord)
{
    Start(2); // this machine is player 3 in slot 2
    PellixAppServices& services = PellixGetAppServices();
    ASSERT_NE(services.pumpNetwork, nullptr);
    datakit::SessionSettingsRecord record;
    record.players[0] = {1, {1, 1, 1, 1, 1, 1, 1, 1}, 1, 0};
    record.players[1] = {2, {0, 0, 0, 0, 0, 0, 0, 1}, 2, 0};
    record.players[2] = {3, {0, 0, 0, 0, 1, 0, 0, 1}, 3, 0};
    PeerSends(0, datakit::SessionSettingsFrame(record), "player3");
    services.pumpNetwork();
    m_app->Update();
    EXPECT_EQ(m_game->m_localPermissions[PERMISSION_PAUSE], 1);
    EXPECT_EQ(m_game->m_multiplayerSettings.GetPermission(2, PERMISSION_PAUSE), 1);
    EXPECT_TRUE(m_game->m_multiplayerSettings.IsPlayerListed(3));

    // A request to an empty host slot sends nothing.
    m_app->m_network.RemovePlayer(0);
    EXPECT_FALSE(m_messenger->RequestSetImportSetting(1));
}

} // namespace
