#include "tarvon/messages/CGameMessenger.h"

#include "pellix/app/AppServices.h"
#include "pellix/app/CPellix.h"
#include "pellix/app/FrameRate.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/base/PellixClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/SessionSettingsWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace std::string_literals;

namespace {

class MessengerFixture : public TarvonAppTest {
protected:
    void Start(int local)
    {
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_messenger = &m_app->m_messenger;
        Join(local);
    }
    // A fresh session of four machines, this program's machine `local`.
    void Join(int local)
    {
        m_harness.reset();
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
        if (uint8_t* request = host.FetchSpecificMessage("player2", 'M', 'D', &length)) {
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
    SetSessionSlot(m_app->m_network, 2, 0, "");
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
        if (uint8_t* request = host.FetchSpecificMessage("player2", 'M', 'n', &length)) {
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

    // A wait gives up when the session ends before the answer: the host
    // closes it.
    m_harness->SetTurn(0, [&] { m_peers[0]->CloseSession(); });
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
    // The settings go out once for the request and once more when the
    // opened lobby lists the host's own player.
    EXPECT_EQ(SentCount('M', 'S', 0), 2u);
    EXPECT_TRUE(s.IsPlayerListed(int32_t(m_app->m_network.GetLocalPlayerID())));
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
    SetSessionSlot(m_app->m_network, 0, 0, "");
    EXPECT_FALSE(m_messenger->RequestSetImportSetting(1));
}

} // namespace

namespace {

std::string I32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = char(uint32_t(value) >> (8 * i));
    return bytes;
}

std::string Packet(char major, char minor, const std::string& payload)
{
    return std::string("\xFF", 1) + major + minor + payload;
}

// The host checks each request's sender before its record changes; a
// refused request sends nothing.
TEST_F(CGameMessengerTest, TheHostAppliesRequestsOnlyFromThoseAllowed)
{
    Start(0);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    CGameOptions& o = m_game->m_options;
    // Slots 1-3 hold players 2-4; only slot 2 may change the session.
    s.SetPermission(2, PERMISSION_LEADER, 1, 0);
    s.m_characterControllers[0] = 2;
    s.m_characterControllers[1] = 3;
    o.m_gore = 3;
    o.m_bMemoryAccess = 1;
    // Each case names the state that must hold after it.
    struct Case {
        const char* what;
        int slot;
        std::string frame;
        bool applied;
        bool sent; // the record went to all
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"accept joins without the right", 1, Packet('M', 'j', "\x00"s), false, false,
         [&] { return s.m_acceptJoins == 1; }},
        {"accept joins", 2, Packet('M', 'j', "\x00"s), true, true,
         [&] { return s.m_acceptJoins == 0 && m_app->m_network.m_bJoinable == 0; }},
        {"default permission", 2, Packet('M', 'p', I32(0) + I32(PERMISSION_PAUSE) + "\x01"), true, true,
         [&] { return s.m_defaultPermissions[PERMISSION_PAUSE] == 1; }},
        {"a player's permission", 2, Packet('M', 'p', I32(4) + I32(PERMISSION_STORE) + "\x01"), true, true,
         [&] { return s.m_permissions[3][PERMISSION_STORE] == 1 && s.m_permissions[3][PERMISSION_DIALOG] == 1; }},
        {"permission without the right", 1, Packet('M', 'p', I32(2) + I32(PERMISSION_LEADER) + "\x01"), false,
         false, [&] { return s.m_permissions[1][PERMISSION_LEADER] == 0; }},
        {"import setting", 2, Packet('M', 'i', "\x03"), true, true, [&] { return s.m_importSetting == 3; }},
        {"session option without the right", 3, Packet('M', '9', "\x01"), false, false,
         [&] { return s.m_sessionOption == 0; }},
        {"ready of a character it controls", 1, Packet('M', 'r', I32(0) + "\x01"), true, true,
         [&] { return s.m_characterReady[0] == 1; }},
        {"ready of another's character", 3, Packet('M', 'r', I32(1) + "\x01"), false, false,
         [&] { return s.m_characterReady[1] == 0; }},
        {"status of another's character", 1, Packet('M', 's', "\x01\x00\x08"s), false, false,
         [&] { return s.m_characterStatus[1] == CSessionSettings::kStatusEmpty; }},
        {"status of its character", 2, Packet('M', 's', "\x01\x00\x08"s), true, true,
         [&] { return s.m_characterStatus[1] == CSessionSettings::kStatusCreating; }},
        {"listing itself", 1, Packet('M', 'y', I32(2) + "\x01"), true, true, [&] { return s.IsPlayerListed(2); }},
        {"listing another without the right", 3, Packet('M', 'y', I32(3) + "\x01"), false, false,
         [&] { return !s.IsPlayerListed(3); }},
        {"controller", 2, Packet('M', 'c', I32(2) + I32(4) + "\x00\x00"s), true, true,
         [&] { return s.m_characterControllers[2] == 4; }},
        {"controller without the right", 1, Packet('M', 'c', I32(3) + I32(2) + "\x00\x00"s), false, false,
         [&] { return s.m_characterControllers[3] == 1; }},
        {"gore no lower than the host's", 1, Packet('M', '6', I32(3) + I32(1)), true, false,
         [&] { return o.m_gore == 3 && o.m_bMemoryAccess == 1; }},
        {"lower gore", 1, Packet('M', '6', I32(2) + I32(1)), true, true,
         [&] { return o.m_gore == 2 && o.m_bMemoryAccess == 1; }},
        {"lower memory access", 3, Packet('M', '6', I32(5) + I32(0)), true, true,
         [&] { return o.m_gore == 2 && o.m_bMemoryAccess == 0; }},
        {"modify characters (permission 7)", 1, Packet('M', 'L', "\x01"), true, false,
         [&] { return s.m_fromInGame == 1; }},
        {"a request one byte short", 2, Packet('M', 'p', I32(0) + I32(PERMISSION_DIALOG)), false, false,
         [&] { return s.m_defaultPermissions[PERMISSION_DIALOG] == 0; }},
    };
    for (const Case& c : cases) {
        m_app->m_network.ClearSentPackets();
        EXPECT_EQ(Dispatch(c.slot, c.frame), c.applied) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
        EXPECT_EQ(SentCount('M', 'S', 0) > 0, c.sent) << c.what;
    }
    // 'M','L' tells everyone whether the screen was opened from the game.
    m_app->m_network.ClearSentPackets();
    EXPECT_TRUE(Dispatch(2, Packet('M', 'L', "\x00"s)));
    EXPECT_EQ(s.m_fromInGame, 0);
    EXPECT_EQ(SentCount('M', 'l', 0), 1u);
}

// A client takes the host's announcements, and the host's own requests of
// the kinds both sides accept, only from the host's slot.
TEST_F(CGameMessengerTest, AClientFollowsTheHostsAnnouncements)
{
    Start(1);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    CScreenMultiPlayer* multiplayer = m_app->m_pScreenMultiPlayer;
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_FALSE(Dispatch(2, Packet('M', 'l', "\x01")));
    EXPECT_FALSE(Dispatch(0, Packet('M', 'l', "\x01\x00"s)));
    EXPECT_EQ(s.m_fromInGame, 0);
    // The host opened the character modification: the client follows it.
    EXPECT_TRUE(Dispatch(0, Packet('M', 'l', "\x01")));
    EXPECT_EQ(s.m_fromInGame, 1);
    EXPECT_EQ(m_game->m_nSessionMode, 4);
    EXPECT_EQ(multiplayer->m_nPendingState, 1);
    EXPECT_EQ(multiplayer->m_nNotifiedState, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(multiplayer));
    // Not while a screen of the session's start is up.
    m_game->m_nSessionMode = 0;
    m_app->SelectEngine(m_app->m_pScreenConnection);
    EXPECT_TRUE(Dispatch(0, Packet('M', 'l', "\x01")));
    EXPECT_EQ(m_game->m_nSessionMode, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenConnection));

    EXPECT_FALSE(Dispatch(3, Packet('M', 'a', "\x05")));
    EXPECT_TRUE(Dispatch(0, Packet('M', 'a', "\x05")));
    EXPECT_EQ(s.m_sessionState, 5);
    // The host's permission packet naming this player updates its own copy.
    m_game->m_localPermissions[PERMISSION_PAUSE] = 0;
    EXPECT_FALSE(Dispatch(2, Packet('M', 'p', I32(2) + I32(PERMISSION_PAUSE) + "\x01")));
    EXPECT_EQ(m_game->m_localPermissions[PERMISSION_PAUSE], 0);
    EXPECT_TRUE(Dispatch(0, Packet('M', 'p', I32(2) + I32(PERMISSION_PAUSE) + "\x01")));
    EXPECT_EQ(m_game->m_localPermissions[PERMISSION_PAUSE], 1);
    // Requests meant for the host alone are dropped here.
    EXPECT_FALSE(Dispatch(0, Packet('M', 'y', I32(2) + "\x01")));
    EXPECT_FALSE(Dispatch(0, Packet('M', '6', I32(0) + I32(0))));
    EXPECT_FALSE(Dispatch(0, Packet('K', 'R', "\x07player3")));
}

// A kick on the host: the kicked player hears 'K','H' before its slot goes,
// the others 'K','S' with its id; never the host itself.
TEST_F(CGameMessengerTest, TheHostKicksAPlayerAndTellsTheOthers)
{
    Start(0);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    CNetwork& net = m_app->m_network;
    EXPECT_FALSE(m_messenger->KickPlayer("player1"));
    EXPECT_FALSE(m_messenger->KickPlayer(""));
    // A request without the right, naming the host, or with a name longer
    // than its packet or than a player name can be, changes nothing.
    s.SetPermission(2, PERMISSION_LEADER, 1, 0);
    EXPECT_FALSE(Dispatch(1, Packet('K', 'R', "\x07player4")));
    EXPECT_FALSE(Dispatch(2, Packet('K', 'R', "\x07player1")));
    EXPECT_FALSE(Dispatch(2, Packet('K', 'R', "\x08player4")));
    EXPECT_FALSE(Dispatch(2, Packet('K', 'R', "\x21" + std::string(33, 'p'))));
    EXPECT_FALSE(Dispatch(2, Packet('K', 'R', "\x07nobody7")));
    EXPECT_EQ(net.FindPlayerSlotByName("player4", true), 3);

    EXPECT_TRUE(Dispatch(2, Packet('K', 'R', "\x07player4")));
    EXPECT_EQ(net.FindPlayerSlotByName("player4", true), -1);
    EXPECT_EQ(SentCount('K', 'S', 4), 0u);
    EXPECT_EQ(SentCount('K', 'S', 2) + SentCount('K', 'S', 3), 2u);
    net.PumpMessages();
    auto fetch = [&](int peer, char minor, std::string* payload) {
        m_peers[peer]->PumpMessages();
        uint32_t length = 0;
        uint8_t* frame = m_peers[peer]->FetchSpecificMessage("player1", 'K', uint8_t(minor), &length);
        if (frame && payload)
            payload->assign(reinterpret_cast<const char*>(frame) + 3, length - 3);
        delete[] frame;
        return frame != nullptr;
    };
    // The kicked player's last word left for it (its machine, cut off right
    // after, closes its session in the same pump that takes it in).
    size_t lastWords = 0;
    for (const CSessionHarness::Frame& frame : m_harness->Sent())
        lastWords += frame.from == 1 && frame.to == 4 && frame.bytes == "\xFFKH";
    EXPECT_EQ(lastWords, 1u);
    EXPECT_FALSE(fetch(3, 'S', nullptr));
    std::string payload;
    EXPECT_TRUE(fetch(1, 'S', &payload));
    EXPECT_EQ(payload, I32(4));
    // The host's own kick: the same, and the departed player is recorded.
    EXPECT_TRUE(m_messenger->KickPlayer("player3"));
    EXPECT_EQ(net.FindPlayerSlotByName("player3", true), -1);
    EXPECT_EQ(m_messenger->m_departedPlayers[1], 3u);
}

// On a client: a kick is asked of the host; the host's 'K','H' closes the
// session and its 'K','S' drops the player named.
TEST_F(CGameMessengerTest, AClientAsksTheHostToKickAndFollowsItsOrders)
{
    Start(1);
    CNetwork& net = m_app->m_network;
    EXPECT_FALSE(m_messenger->KickPlayer("player1"));
    EXPECT_FALSE(m_messenger->KickPlayer(std::string(33, 'p').c_str()));
    EXPECT_TRUE(m_messenger->KickPlayer("player4"));
    EXPECT_EQ(SentCount('K', 'R', 1), 1u);
    EXPECT_EQ(net.FindPlayerSlotByName("player4", true), 3);

    EXPECT_FALSE(Dispatch(2, Packet('K', 'S', I32(4))));
    EXPECT_FALSE(Dispatch(0, Packet('K', 'S', "\x04\x00\x00"s)));
    EXPECT_EQ(net.FindPlayerSlotByName("player4", true), 3);
    EXPECT_TRUE(Dispatch(0, Packet('K', 'S', I32(4))));
    EXPECT_EQ(net.FindPlayerSlotByName("player4", true), -1);
    EXPECT_TRUE(net.IsMultiplayer());
    EXPECT_FALSE(Dispatch(2, Packet('K', 'H', "")));
    EXPECT_TRUE(net.IsMultiplayer());
    EXPECT_TRUE(Dispatch(0, Packet('K', 'H', "")));
    EXPECT_FALSE(net.IsMultiplayer());
}

} // namespace

namespace {

// The drain stops when a handler ends the session; the dialog-reply
// countdown closes the request on the pass after it runs out.
TEST_F(CGameMessengerTest, DrainStopsWithTheSessionAndCountsTheDialogReplyDown)
{
    Start(1);
    m_messenger->m_bDialogRequested = 1;
    m_messenger->m_bDialogReplied = 1;
    m_messenger->m_nDialogCountdown = 5;
    for (int pass = 1; pass <= 5; ++pass) {
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(m_messenger->m_bDialogRequested, 1) << pass;
    }
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_messenger->m_bDialogRequested, 0);
    EXPECT_EQ(m_messenger->m_bDialogReplied, 0);

    datakit::SessionSettingsRecord listed;
    listed.players[0].listedId = 2;
    PeerSends(0, datakit::SessionSettingsFrame(listed), "player2");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    m_game->m_nPartyGold = 50;
    PeerSends(0, Packet('K', 'H', ""), "player2");
    PeerSends(0, std::string("\xFF\x43\x1F\x1E\x00\x00\x00\x01\x00", 9), "player2");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_FALSE(m_app->m_network.IsMultiplayer());
    EXPECT_EQ(m_game->m_nPartyGold, 50);
}

} // namespace

namespace {

std::string U32s(std::initializer_list<uint32_t> values)
{
    std::string out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out += char(uint8_t(v >> (8 * i)));
    return out;
}

// The host greets a joining player, activated or not yet, with the check
// and its difficulty; never itself.
TEST_F(CGameMessengerTest, TheHostGreetsAJoiningPlayer)
{
    Start(0);
    const unsigned rate = PellixGetFrameRate();
    PellixSetFrameRate(45);
    m_game->m_bDeathmatch = 1;
    m_game->m_options.m_bStoryMode = 1;
    m_app->m_network.m_slots[2].m_bActive = 0;
    m_app->OnPlayerJoined(2, "player3");
    m_app->m_network.PumpMessages();
    datakit::VersionCheck expected;
    expected.version = CPellix::GetShortVersionString();
    expected.frameRate = 45;
    expected.arena = 1;
    std::vector<std::string> versions;
    for (const CSessionHarness::Frame& frame : m_harness->Sent())
        if (frame.bytes.compare(0, 3, "\xFFVs") == 0) {
            EXPECT_EQ(frame.to, 3u);
            versions.push_back(frame.bytes);
        }
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0], datakit::VersionCheckFrame(expected));
    EXPECT_EQ(m_game->m_bPlayerJoined, 1);

    m_app->m_network.m_slots[2].m_bActive = 1;
    m_app->m_network.ClearSentPackets();
    m_app->OnPlayerJoined(2, "player3");
    EXPECT_EQ(SentCount('V', 's', 3), 1u);
    EXPECT_EQ(SentCount('M', 'N', 3), 1u);
    m_app->m_network.ClearSentPackets();
    m_app->OnPlayerJoined(0, "player1");
    m_app->OnPlayerJoined(3, "");
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0);
    PellixSetFrameRate(rate);
}

// A joining client checks the host's version before it is listed and leaves
// on the first difference, keeping the reason for the screens.
TEST_F(CGameMessengerTest, AJoiningClientLeavesWhenTheHostDiffers)
{
    // The arena and normal game names the screens show.
    WriteSelfNamingStrings(m_install, {0xF004C6, 0xF003DC});
    Start(1);
    const unsigned rate = PellixGetFrameRate();
    PellixSetFrameRate(60);
    const std::string own = CPellix::GetShortVersionString();
    std::string newer = own;
    newer.back() = newer.back() == '9' ? '8' : char(newer.back() + 1);
    const std::string arenaOn(SelfName(0xF004C6)), arenaOff(SelfName(0xF003DC));
    ASSERT_EQ(std::string(GameFetchText(0xF004C6)), arenaOn);
    struct Case {
        const char* what;
        datakit::VersionCheck check;
        bool connectOption;
        int reason; // 0: stays
        std::string host, here;
        uint8_t arenaAfter;
    } cases[] = {
        {"the same", {own, -1, 0, 60, 0}, false, 0, "", "", 0},
        {"last number differs", {newer, -1, 0, 60, 0}, false, 1, newer, own, 0},
        {"frame rate", {own, -1, 0, 30, 0}, false, 3, "30", "60", 0},
        {"arena game", {own, -1, 0, 60, 1}, false, 4, arenaOn, arenaOff, 0},
        {"arena game, joined from the command line", {own, -1, 0, 60, 1}, true, 0, "", "", 1},
        {"text longer than the frame", {own, 200, 0, 60, 0}, false, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        CNetwork& net = m_app->m_network;
        // A case that left the session joins a new one.
        Join(1);
        m_messenger->m_bVersionMismatch = 0;
        m_game->m_bDeathmatch = 0;
        m_app->m_startRequest.connect = c.connectOption;
        PeerSends(0, datakit::VersionCheckFrame(c.check), "player2");
        net.PumpMessages();
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(net.IsMultiplayer(), c.reason == 0) << c.what;
        EXPECT_EQ(m_messenger->m_bVersionMismatch, c.reason != 0) << c.what;
        EXPECT_EQ(m_game->m_bDeathmatch, c.arenaAfter) << c.what;
        // The one arena flag the check adopted keeps gold on this machine
        // and grants every permission but the character information.
        const uint8_t none[PERMISSION_COUNT] = {};
        EXPECT_EQ(CMessagePartyGold().GetRoutingClass(), c.arenaAfter ? ROUTE_LOCAL : ROUTE_ALL) << c.what;
        for (int index = 0; c.arenaAfter && index < PERMISSION_COUNT; ++index)
            EXPECT_EQ(GetPlayerPermission(none, index), index != PERMISSION_CHARACTER_INFO) << c.what;
        if (c.reason != 0) {
            EXPECT_EQ(m_messenger->m_nMismatchReason, c.reason) << c.what;
            EXPECT_EQ(std::string(m_messenger->m_sMismatchHost), c.host) << c.what;
            EXPECT_EQ(std::string(m_messenger->m_sMismatchOwn), c.here) << c.what;
            EXPECT_EQ(net.m_nLastLeaveReason, 1) << c.what;
        }
    }
    // The expansion's game mode switches both of its flags on.
    m_app->m_startRequest.connect = false;
    PeerSends(0, datakit::VersionCheckFrame({own, -1, 1, 60, 0}), "player2");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1);
    EXPECT_EQ(m_game->m_bExpansionAreas, 1);
    PellixSetFrameRate(rate);
}

// The dialog token on the host: one holder at a time, permission 2 when
// asked for, given back only by its holder, and a request served inside the
// blocking pump is refused.
TEST_F(CGameMessengerTest, TheHostGivesTheDialogTokenToOneAtATime)
{
    Start(0);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    struct Step {
        const char* what;
        int slot;
        std::string frame;
        uint32_t replyTo;
        int reply; // -1: none
        int holder; // 0: free
    } steps[] = {
        {"free token", 1, Packet('D', 'R', std::string(1, '\0')), 2, 1, 2},
        {"held", 2, Packet('D', 'R', std::string(1, '\0')), 3, 0, 2},
        {"not the holder gives it back", 2, Packet('D', 'C', "\x01"), 0, -1, 2},
        {"the holder gives it back", 1, Packet('D', 'C', "\x01"), 0, -1, 0},
        {"no permission 2", 2, Packet('D', 'R', "\x01"), 3, 3, 0},
        {"permission not asked for", 2, Packet('D', 'R', std::string(1, '\0')), 3, 1, 3},
    };
    s.SetPermission(2, PERMISSION_DIALOG, 0, 0);
    for (const Step& step : steps) {
        m_app->m_network.ClearSentPackets();
        Dispatch(step.slot, step.frame);
        EXPECT_EQ(s.m_dialogActive, step.holder != 0) << step.what;
        EXPECT_EQ(s.m_dialogPlayerId, step.holder) << step.what;
        if (step.reply >= 0) {
            const CPtrList& sent = m_app->m_network.GetSentPackets();
            ASSERT_EQ(sent.GetCount(), 1) << step.what;
            auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetHead());
            EXPECT_EQ(packet->m_nToPlayerId, step.replyTo) << step.what;
            EXPECT_EQ(packet->m_major, 'D');
            EXPECT_EQ(packet->m_minor, 'r');
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength),
                      std::string(1, char(step.reply)))
                << step.what;
        }
    }
    Dispatch(2, Packet('D', 'C', "\x01"));
    // In the blocking pump the host answers, but refuses.
    PeerSends(1, Packet('D', 'R', std::string(1, '\0')), "player1");
    m_messenger->ServiceBlockingMessages();
    EXPECT_EQ(SentCount('D', 'r', 2), 1u);
    EXPECT_EQ(s.m_dialogActive, 0);

    // The host's own grant goes back six passes after it was given.
    m_app->m_pScreenWorld->m_bPaused = 1;
    EXPECT_EQ(m_messenger->RequestDialog(0), 0);
    m_app->m_pScreenWorld->m_bPaused = 0;
    EXPECT_EQ(m_messenger->RequestDialog(0), 1);
    EXPECT_EQ(s.m_dialogPlayerId, 1);
    for (int pass = 1; pass <= 5; ++pass)
        m_app->m_router.ProcessMessages();
    EXPECT_EQ(s.m_dialogActive, 1);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(s.m_dialogActive, 0);
}

// A token nobody uses goes back: the holder is asked, and a token whose
// holder left is the host's and is given back by the world's upkeep.
TEST_F(CGameMessengerTest, AnUnusedDialogTokenIsTakenBack)
{
    Start(0);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    CScreenWorld& world = *m_app->m_pScreenWorld;
    m_game->m_bGameInProgress = 1;
    Dispatch(2, Packet('D', 'R', std::string(1, '\0')));
    ASSERT_EQ(s.m_dialogPlayerId, 3);
    // Inside a dialog the count stays at zero.
    m_game->SetGameInputState(0x182);
    for (int update = 0; update < 40; ++update)
        world.UpdateGameState(0);
    EXPECT_EQ(SentCount('D', 'K', 3), 0u);
    m_game->SetGameInputState(-1);
    for (int update = 0; update < 30; ++update)
        world.UpdateGameState(0);
    EXPECT_EQ(SentCount('D', 'K', 3), 1u);
    EXPECT_EQ(s.m_dialogActive, 1);

    // The holder leaves: the host holds it and gives it back itself.
    m_app->m_network.RemovePlayer(3u, 0);
    EXPECT_EQ(s.m_dialogPlayerId, 1);
    for (int update = 0; update < 29; ++update)
        world.UpdateGameState(0);
    EXPECT_EQ(s.m_dialogActive, 1);
    world.UpdateGameState(0);
    EXPECT_EQ(s.m_dialogActive, 0);
    EXPECT_EQ(s.m_dialogPlayerId, 0);
}

// A client asks the host, answers 2 until the reply is there, and gives the
// token back when the host asks, unless it is in a dialog.
TEST_F(CGameMessengerTest, AClientAsksForTheDialogTokenAndGivesItBack)
{
    Start(1);
    EXPECT_EQ(m_messenger->RequestDialog(1), 2);
    EXPECT_EQ(m_messenger->RequestDialog(1), 2);
    EXPECT_EQ(SentCount('D', 'R', 1), 1u);
    PeerSends(0, Packet('D', 'r', "\x01"), "player2");
    m_app->m_network.PumpMessages();
    EXPECT_EQ(m_messenger->RequestDialog(1), 1);
    EXPECT_EQ(m_messenger->RequestDialog(1), 2);
    EXPECT_EQ(SentCount('D', 'R', 1), 2u);
    // A reply through the dispatcher is taken once.
    datakit::SessionSettingsRecord listed;
    listed.players[1].listedId = 2;
    PeerSends(0, datakit::SessionSettingsFrame(listed), "player2");
    PeerSends(0, Packet('D', 'r', "\x03"), "player2");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_messenger->RequestDialog(1), 3);

    m_game->SetGameInputState(0x502);
    EXPECT_FALSE(Dispatch(0, Packet('D', 'K', "")));
    EXPECT_EQ(SentCount('D', 'C', 1), 0u);
    m_game->SetGameInputState(-1);
    EXPECT_FALSE(Dispatch(2, Packet('D', 'K', "")));
    EXPECT_TRUE(Dispatch(0, Packet('D', 'K', "")));
    EXPECT_EQ(SentCount('D', 'C', 1), 1u);
}

CGameObject* RegisterUnder(CVasGame* game, CGameMessenger* messenger, uint32_t player, uint32_t remote)
{
    auto* object = new CGameObject;
    object->m_type = CGameObject::kTypeDoor;
    uint32_t id = 0;
    // Made on a peer's order: entered under that peer only.
    messenger->m_bCreatingFromNetwork = 1;
    game->m_objectRegistry.Add(&id, object, 0);
    messenger->m_bCreatingFromNetwork = 0;
    object->m_id = int32_t(id);
    game->m_remoteObjects.Add(player, remote, id, 1);
    return object;
}

// The host hands objects out and takes them back; a player may take
// control only for itself, and what a departed player controlled returns
// to the host with the next pass.
TEST_F(CGameMessengerTest, TheHostMovesObjectControl)
{
    Start(0);
    CGameObject* object = RegisterUnder(m_game, m_messenger, 3, 77);
    const uint32_t id = uint32_t(object->m_id);
    m_messenger->GiveObjectControl(int32_t(id), 3); // its controller already
    m_messenger->GiveObjectControl(int32_t(id), 9); // no such player
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0);
    m_messenger->GiveObjectControl(int32_t(id), 4);
    ASSERT_EQ(SentCount('O', 's', 4), 1u);
    auto* sent = static_cast<const CNetwork::CPacket*>(m_app->m_network.GetSentPackets().GetHead());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent->m_pData), sent->m_nLength),
              U32s({3, 77}));

    m_messenger->GiveObjectControl(int32_t(id), 1); // the host takes it
    EXPECT_EQ(object->m_controllerPlayer, 1);
    EXPECT_EQ(object->m_controllerObjectId, int32_t(id));
    EXPECT_EQ(m_game->m_remoteObjects.GetChangeCount(), 1);

    EXPECT_FALSE(Dispatch(2, Packet('O', 'c', U32s({1, id, 4, 55}))));
    EXPECT_EQ(object->m_controllerPlayer, 1);
    EXPECT_TRUE(Dispatch(2, Packet('O', 'c', U32s({1, id, 3, 55}))));
    EXPECT_EQ(object->m_controllerPlayer, 3);
    EXPECT_EQ(object->m_controllerObjectId, 55);

    m_app->m_network.ClearSentPackets();
    m_messenger->AddDepartedPlayer(3);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(object->m_controllerPlayer, 1);
    EXPECT_EQ(m_messenger->m_departedPlayers[0], 0u);
    EXPECT_EQ(m_messenger->m_bDepartedChanged, 0);
    EXPECT_EQ(SentCount('O', 'C', 0), 1u);

    // Six departed players wait at most; a seventh is not kept.
    for (uint32_t player = 11; player <= 17; ++player)
        m_messenger->AddDepartedPlayer(player);
    EXPECT_EQ(m_messenger->m_departedPlayers[0], 11u);
    EXPECT_EQ(m_messenger->m_departedPlayers[5], 16u);
    for (uint32_t departed : m_messenger->m_departedPlayers)
        EXPECT_NE(departed, 17u);
}

// A client given an object asks the host to map it to itself; only the
// host may give.
TEST_F(CGameMessengerTest, AClientGivenAnObjectTakesItThroughTheHost)
{
    Start(1);
    CGameObject* object = RegisterUnder(m_game, m_messenger, 1, 500);
    const uint32_t id = uint32_t(object->m_id);
    EXPECT_FALSE(Dispatch(2, Packet('O', 's', U32s({1, 500}))));
    EXPECT_FALSE(Dispatch(0, Packet('O', 's', U32s({1, 501}))));
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0);
    EXPECT_TRUE(Dispatch(0, Packet('O', 's', U32s({1, 500}))));
    ASSERT_EQ(SentCount('O', 'c', 1), 1u);
    auto* sent = static_cast<const CNetwork::CPacket*>(m_app->m_network.GetSentPackets().GetHead());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent->m_pData), sent->m_nLength),
              U32s({1, 500, 2, id}));
}

// A host that has not listed itself does not answer the record request.
TEST_F(CGameMessengerTest, AHostNotListedLeavesRequestsUnanswered)
{
    Start(0);
    CSessionSettings& s = m_game->m_multiplayerSettings;
    PeerSends(2, std::string("\xFFMD", 3), "player1");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(SentCount('M', 'S', 3), 0u);
    s.SetPlayerListed(1, 1, 0);
    PeerSends(2, std::string("\xFFMD", 3), "player1");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(SentCount('M', 'S', 3), 1u);
}

// Only an object's controller announces its changes: a stop naming player
// 2's object is forged when player 3 sends it, and player 3's own passes,
// at the checked entry and through the drain alike.
TEST_F(CGameMessengerTest, AControllersBroadcastPassesOnlyFromItsController)
{
    Start(0);
    m_game->m_multiplayerSettings.SetPlayerListed(1, 1, 0);
    auto scripted = [&](uint32_t player, uint32_t remote) {
        auto* object = new CGameAIBase;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_id = int32_t(id);
        object->m_controllerPlayer = int32_t(player);
        object->m_controllerObjectId = int32_t(remote);
        m_game->m_remoteObjects.Add(player, remote, id, 0);
        object->AddAction(CAIAction(23, 0));
        return object;
    };
    CGameAIBase* others = scripted(2, 0x10);
    CGameAIBase* own = scripted(3, 0x11);
    const std::string stopOthers = Packet('C', '\x3C', U32s({2, 0x10}));
    const std::string stopOwn = Packet('C', '\x3C', U32s({3, 0x11}));
    EXPECT_FALSE(Dispatch(2, stopOthers));
    EXPECT_EQ(others->m_actionQueue.GetCount(), 1);
    EXPECT_TRUE(Dispatch(2, stopOwn));
    EXPECT_EQ(own->m_actionQueue.GetCount(), 0);

    own->AddAction(CAIAction(23, 0));
    PeerSends(2, stopOthers, "player1");
    PeerSends(2, stopOwn, "player1");
    m_app->m_network.PumpMessages();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(others->m_actionQueue.GetCount(), 1);
    EXPECT_EQ(own->m_actionQueue.GetCount(), 0);
}

} // namespace

// The host's clock reaches the clients: what the host sends for a jump is
// applied by a client's dispatcher, and a periodic notice corrects only a
// clock more than 5 ticks off.
TEST_F(CGameMessengerTest, ClientsTakeTheHostsGameTime)
{
    Start(1);
    CTimerWorld& clock = m_game->m_worldTime;
    auto notice = [](uint32_t time, uint8_t advanced) {
        std::string frame("\xFFTt", 3);
        frame.append(reinterpret_cast<const char*>(&time), 4);
        frame.push_back(char(advanced));
        return frame;
    };
    const struct {
        const char* what;
        int slot;
        uint32_t time;
        uint8_t advanced;
        bool applied;
        uint32_t after;
    } cases[] = {
        {"periodic, 4 ahead", 0, 10004, 0, true, 10000},
        {"periodic, 4 behind", 0, 9996, 0, true, 10000},
        {"periodic, 6 ahead", 0, 10006, 0, true, 10006},
        {"a jump", 0, 11000, 1, true, 11000},
        {"from a player", 2, 20000, 1, false, 10000},
    };
    for (const auto& k : cases) {
        clock.m_gameTime = 10000;
        m_app->m_pScreenWorld->m_nLastTimeJump = 0;
        EXPECT_EQ(Dispatch(k.slot, notice(k.time, k.advanced)), k.applied) << k.what;
        EXPECT_EQ(clock.m_gameTime, k.after) << k.what;
        EXPECT_EQ(m_app->m_pScreenWorld->m_nLastTimeJump, k.advanced && k.applied ? k.time - 10000 : 0u) << k.what;
    }
    EXPECT_FALSE(Dispatch(0, notice(10000, 1).substr(0, 7)));
    // A client's own jump goes to the host as a request, in the form the
    // host's dispatcher takes.
    clock.m_gameTime = 10000;
    m_app->m_network.ClearSentPackets();
    clock.AddCurrentTime(1000);
    EXPECT_EQ(clock.m_gameTime, 10000u);
    ASSERT_EQ(SentCount('T', 'c', m_app->m_network.GetPlayerID(0)), 1u);
    clock.AddCurrentTime(900);
    EXPECT_EQ(SentCount('T', 'c', m_app->m_network.GetPlayerID(0)), 1u) << "900 ticks ask for nothing";
}

TEST_F(CGameMessengerTest, TheHostMovesItsClockWhenAClientAsks)
{
    Start(0);
    CTimerWorld& clock = m_game->m_worldTime;
    auto request = [](int32_t ticks) {
        std::string frame("\xFFTc", 3);
        frame.append(reinterpret_cast<const char*>(&ticks), 4);
        return frame;
    };
    clock.m_gameTime = 10000;
    m_app->m_network.ClearSentPackets();
    EXPECT_TRUE(Dispatch(2, request(1000)));
    EXPECT_EQ(clock.m_gameTime, 11000u);
    // Everybody hears of the jump, marked advanced so that each client
    // takes it as a jump rather than as the periodic drift check.
    ASSERT_EQ(SentCount('T', 't', 0), 1u);
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    for (POSITION p = sent.GetHeadPosition(); p;) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(p));
        if (packet->m_major != 'T' || packet->m_minor != 't')
            continue;
        ASSERT_EQ(packet->m_nLength, 5u);
        uint32_t time = 0;
        memcpy(&time, packet->m_pData, 4);
        EXPECT_EQ(time, 11000u);
        EXPECT_EQ(packet->m_pData[4], 1) << "the advanced byte";
    }
    // Backwards, short or on a client: nothing.
    EXPECT_FALSE(Dispatch(2, request(-5000)));
    EXPECT_FALSE(Dispatch(2, request(1000).substr(0, 6)));
    EXPECT_EQ(clock.m_gameTime, 11000u);
}

// Every blocking wait of a session ends, long before its time-out, when the
// program is asked to end (the session is left then, so that a cancelled
// quit cannot go on out of step with the others, and nothing the wait would
// have decided goes out) or when the session ends under it; meanwhile each
// empty pass gives the machine back through the clock rather than spin.
TEST_F(CGameMessengerTest, BlockingWaitsEndOnAQuitRequestOrTheSessionsEnd)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    const struct {
        const char* line;
        int local; // 0: the host waits, 1: a client
        std::function<bool(CGameMessenger&, CVasGame&)> wait;
    } waits[] = {
        {"Resource wait", 1, [](CGameMessenger& m, CVasGame&) { return m.RequestResource("AR0100", 1010, 1, 1, 0); }},
        {"Character wait", 1, [](CGameMessenger& m, CVasGame&) { return m.RequestCharacterData("player1", 0, 1); }},
        {"Reply wait", 1, [](CGameMessenger& m, CVasGame&) { return m.WaitForReply("player1", 'M', 'S', 0); }},
        {"Signal wait", 1, [](CGameMessenger& m, CVasGame&) { return m.WaitForAllSignals('C', '4') != 0; }},
        {"Wait for the host's signal", 1,
         [](CGameMessenger& m, CVasGame&) { return m.WaitForSignalFromHost('C', '4'); }},
        {"Character update wait", 0,
         [](CGameMessenger& m, CVasGame&) { return m.WaitForCharacterUpdate(0, 2, 0, false); }},
        {"Area move", 0,
         [](CGameMessenger&, CVasGame& g) {
             g.SynchroniseAreaMove(0, nullptr);
             return false;
         }},
        {"Session close", 0,
         [](CGameMessenger& m, CVasGame&) {
             m.RunSessionClose();
             return false;
         }},
    };
    for (const auto& entry : waits) {
        Start(entry.local);
        m_messenger->m_nClientTimeout = 60;
        PellixFreezeTicks(1000);
        // Asked to end: the wait gives up at once and says so, the session
        // is left and the request is still there for the main loop.
        SDL_Event quit;
        SDL_zero(quit);
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        {
            LogCapture log;
            EXPECT_FALSE(entry.wait(*m_messenger, *m_game)) << entry.line;
            EXPECT_TRUE(log.Contains(std::string(entry.line)
                                     + ": the program is asked to end; the wait is given up and the session left"))
                << entry.line;
        }
        EXPECT_FALSE(m_app->m_network.IsMultiplayer()) << entry.line;
        EXPECT_EQ(m_app->m_loadingProgress.m_bytesB[0], 0) << entry.line;
        size_t decided = 0;
        const CPtrList& sent = m_app->m_network.GetSentPackets();
        for (POSITION p = sent.GetHeadPosition(); p;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(p));
            const bool release = packet->m_major == 'S' && packet->m_minor == 'S' && packet->m_nLength == 2
                                 && packet->m_pData[0] == 'C' && packet->m_pData[1] == '4';
            decided += release || (packet->m_major == 'c' && packet->m_minor == 'd');
        }
        EXPECT_EQ(decided, 0u) << entry.line << ": nothing is decided for the others";
        SDL_Event queued;
        EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1) << entry.line;
        m_harness.reset();
        m_app.reset();

        // The session ends while the others stay silent: the wait ends then,
        // having given the machine back on each empty pass (the clock moved;
        // a wait that spins ends only by the count of pumps).
        Start(entry.local);
        m_messenger->m_nClientTimeout = 60;
        const int silent = entry.local == 0 ? 1 : 0;
        const uint32_t before = PellixGetTicks();
        int pumps = 0;
        m_harness->SetTurn(silent, [&] {
            if ((PellixGetTicks() - before >= 20 || ++pumps >= 100000) && m_app->m_network.IsMultiplayer())
                m_app->m_network.CloseSession();
        });
        EXPECT_FALSE(entry.wait(*m_messenger, *m_game)) << entry.line;
        EXPECT_GE(PellixGetTicks() - before, 20u) << entry.line << ": the machine is given back";
        EXPECT_LT(PellixGetTicks() - before, 60000u) << entry.line;
        m_harness->SetTurn(silent, nullptr);
        PellixUnfreezeTicks();
        m_harness.reset();
        m_app.reset();
    }
}
