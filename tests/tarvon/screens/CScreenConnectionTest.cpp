// The connection screen: waiting for a provider, the command-line starts,
// the session identity, hosting a new or saved game, joining with the
// answers the session layer can give, naming the player, the address check
// and the reasons shown when a session ended.

#include "tests/tarvon/screens/ConnectionFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionByHand.h"

#include "pellix/res/CStringTable.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetworkTransport.h"
#include "tarvon/network/DPSessionTable.h"
#include "tarvon/network/DPWire.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuTypes.h"
#include "tools/datakit/SessionPacketWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the place of the network's transport while it lives (each kind
// gives the place back in its own destructor, while it can still be
// closed).
class StandIn : public CNetworkTransport {
public:
    explicit StandIn(CNetwork& network) : m_network(network), m_previous(network.GetTransport())
    {
        network.SetTransport(this);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

protected:
    void GiveBack() { m_network.SetTransport(m_previous); }

private:
    CNetwork& m_network;
    CNetworkTransport* m_previous;
};

// The machine at the address, as the session layer meets it: the
// connection is made at once, and a join request is answered with a
// scripted code (accepted: the host as player 1, this machine as 2, a third
// player, then the id; rejected, the room unavailable or left). What the
// joiner asked for is noted: the address and port of its session entry and
// the password of its request.
class ScriptedJoin : public StandIn {
public:
    static constexpr int32_t kAccept = 0;

    ScriptedJoin(CNetwork& network, int32_t code) : StandIn(network), m_code(code) {}
    ~ScriptedJoin() override
    {
        GiveBack();
        Close();
    }
    void Connect(int32_t index, const char*) override
    {
        CString address;
        DPSessionGetString(index, "name", address);
        m_address = address.GetString();
        m_port = DPSessionGetInt(index, "port");
        m_bConnected = true;
        m_events.push_back({DP_EVENT_CONNECTED, &m_peer, DP_CHANNEL_CONTROL, nullptr});
    }
    bool IsActive() override { return m_bConnected; }
    void Host(int32_t, const char*) override {}
    bool Poll(DPEvent* event) override
    {
        *event = DPEvent{};
        if (m_events.empty())
            return false;
        *event = m_events.front();
        m_events.erase(m_events.begin());
        return !m_events.empty();
    }
    void Close() override
    {
        m_bConnected = false;
        for (DPEvent& event : m_events)
            delete event.m_pPacket;
        m_events.clear();
    }
    void RequestSessionDetails(int32_t) override {}
    void SetAcceptJoins(bool) override {}
    void SetLobbyName(const char*) override {}
    bool IsReady() override { return true; }

    int32_t m_code;
    std::string m_address;
    std::string m_password;
    int32_t m_port = 0;
    int m_joins = 0;

private:
    class Peer : public IDPPeer {
    public:
        explicit Peer(ScriptedJoin& host) : m_host(host) {}
        void Send(DPPacket* packet, uint8_t channel) override
        {
            if (channel == DP_CHANNEL_CONTROL)
                m_host.Answer(*packet);
            delete packet;
        }
        DPPacket* Front() override { return nullptr; }
        uint64_t FrontSize() override { return 0; }
        void Disconnect() override { m_host.m_bConnected = false; }
        void GetName(char* buffer, uint32_t length) override { snprintf(buffer, length, "the host"); }
        bool Connect(const char*) override { return false; }

    private:
        ScriptedJoin& m_host;
    };
    void Arrive(const std::string& bytes)
    {
        auto* packet = new DPPacket(bytes.size(), DP_PACKET_RELIABLE);
        packet->Append(bytes.data(), bytes.size());
        m_events.push_back({DP_EVENT_RECEIVED, &m_peer, DP_CHANNEL_CONTROL, packet});
    }
    void Answer(const DPPacket& packet)
    {
        DPControlFields fields;
        if (!DPReadControl(packet.m_pBytes, packet.m_nSize, &fields) || fields.m_nType != DP_CONTROL_JOIN_REQUEST)
            return;
        ++m_joins;
        m_password = fields.m_second;
        switch (m_code) {
        case kAccept:
            Arrive(datakit::PlayerInfoPacket(DP_CONTROL_PLAYER_INFO, 1, "Host", "", 1));
            Arrive(datakit::PlayerInfoPacket(DP_CONTROL_PLAYER_INFO, 2, "", "", 0));
            Arrive(datakit::PlayerInfoPacket(DP_CONTROL_PLAYER_INFO, 3, "Third", "", 0));
            Arrive(datakit::SessionInfoPacket(3));
            Arrive(datakit::PlayerIdPacket(DP_CONTROL_JOIN_ACCEPTED, 2));
            break;
        case CNetwork::kJoinRejected:
            Arrive(datakit::BareControlPacket(DP_CONTROL_JOIN_REJECTED));
            break;
        case CNetwork::kJoinRefused:
            Arrive(datakit::BareControlPacket(DP_CONTROL_ROOM_UNAVAILABLE));
            break;
        default:
            Arrive(datakit::BareControlPacket(DP_CONTROL_ROOM_LEFT));
            break;
        }
    }

    Peer m_peer{*this};
    bool m_bConnected = false;
    std::vector<DPEvent> m_events;
};

// A lobby of a service outside the program, connected and ready at once;
// its sessions would come through its own list.
class ReadyLobby : public StandIn {
public:
    explicit ReadyLobby(CNetwork& network) : StandIn(network) {}
    ~ReadyLobby() override { GiveBack(); }
    bool StandsInFor(int32_t kind) const override { return kind == DP_PROVIDER_LOBBY; }
    void Connect(int32_t index, const char*) override { m_connected.push_back(index); }
    bool IsActive() override { return true; }
    void Host(int32_t, const char*) override {}
    bool Poll(DPEvent* event) override
    {
        *event = DPEvent{};
        return false;
    }
    void Close() override {}
    void RequestSessionDetails(int32_t) override {}
    void SetAcceptJoins(bool) override {}
    void SetLobbyName(const char* text) override { m_lobbyName = text; }
    bool IsReady() override { return true; }

    std::vector<int32_t> m_connected;
    std::string m_lobbyName;
};

class CScreenConnectionTest : public ConnectionScreensTest {
protected:
    std::string Setting(const char* section, const char* key) const
    {
        char buffer[160] = {};
        GetPrivateProfileString(section, key, "", buffer, sizeof buffer);
        return buffer;
    }
    // Hosting from the menus' edits; frames until the pending steps ran.
    void Host(bool saved)
    {
        EnterAndList();
        Lua("connectionSessionNameEdit = '  Evening Party '\n"
            "connectionSessionPasswordEdit = 'secret'\n"
            "connectionPlayerNameEdit = 'Ada'\n"
            "mulitplayerPreexistingDifficulty = 4\n");
        ASSERT_GE(SelectDirect(), 0);
        if (saved)
            m_connection->OnLoadGameButtonClick();
        else
            m_connection->OnNewGameButtonClick();
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    // Frames until the join the screen started has its answer (the
    // handshake takes a few polls).
    void FramesUntilJoinAnswered()
    {
        for (int i = 0; i < 10 && m_connection->m_bJoinInProgress; ++i)
            Frame();
    }
    // Joins the scripted peer's session 1 under the name typed into the
    // menu's edit (the peer's players are "Host" and "Third").
    void JoinAs(const std::string& name)
    {
        EnterAndList();
        Lua("mp_sessions = { [1] = { name = '10.1.1.1', flags = 1, password = '' } }\n"
            "connectionPlayerNameEdit = '" + name + "'");
        ASSERT_GE(SelectDirect(), 0);
        ASSERT_TRUE(m_net->OpenSession(0));
        Lua("Vastrium_JoinMultiplayerGame(1)");
        FramesUntilJoinAnswered();
    }
};

TEST_F(CScreenConnectionTest, AProviderReadyAtOnceIsTakenOnlyAfterThirtyFramesOfWaiting)
{
    WritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    EnterAndList();
    EXPECT_EQ(m_connection->m_nProviderToConnect, CNetwork::kProviderDirect);
    EXPECT_EQ(m_connection->m_nConnectAttempts, 1);
    while (m_connection->m_nConnectAttempts < 30) {
        EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider));
        Frame();
    }
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider));
    Frame();
    EXPECT_EQ(m_connection->m_nConnectAttempts, 31);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider));
    EXPECT_EQ(m_connection->m_nProviderToConnect, -1);
    EXPECT_EQ(Setting("Multiplayer", "Last Protocol Used"), "2");
    EXPECT_EQ(LuaText("mp_backend_type"), "1") << "the TCP/IP provider's kind";
    // TCP/IP while not hosting asks for the address.
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kAddressMenu));
}

TEST_F(CScreenConnectionTest, AProviderNeverReadyIsDroppedAfterFiveThousandFrames)
{
    WritePrivateProfileString("Multiplayer", "Last Protocol Used", "");
    EnterAndList();
    // Without a remembered protocol the online lobby is waited for; its
    // provider is not built, so it never gets ready.
    ASSERT_EQ(m_connection->m_nProviderToConnect, CNetwork::kProviderLobby);
    while (m_connection->m_nConnectAttempts < CScreenConnection::kProviderGiveUpFrames) {
        ASSERT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider)) << m_connection->m_nConnectAttempts;
        Frame();
    }
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kInfoPopup));
    Frame();
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider));
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kInfoPopup));
    EXPECT_EQ(PopupText(), double(0xF00366));
    EXPECT_EQ(m_connection->m_nProviderToConnect, -1);
    EXPECT_FALSE(m_connection->HasServiceProvider());
}

TEST_F(CScreenConnectionTest, SelectServiceProviderWaitsForTheKindOfEachProtocol)
{
    WritePrivateProfileString("Multiplayer", "Last Protocol Used", "");
    EnterAndList();
    m_connection->StopConnectingToProvider();
    const int attempts = m_connection->m_nConnectAttempts;
    const struct {
        int32_t protocol;
        int32_t kind;
    } cases[] = {{1, CNetwork::kProviderLobby}, {2, CNetwork::kProviderDirect}, {3, CNetwork::kProviderGameService},
                 {7, 0}};
    for (const auto& c : cases) {
        Lua("connectionScreen:SelectServiceProvider(" + std::to_string(c.protocol) + ")");
        EXPECT_EQ(m_connection->m_nProviderToConnect, c.kind) << c.protocol;
    }
    // Kind 0 matches no provider: no attempt, no popup, however long.
    for (int i = 0; i < 50; ++i)
        Frame();
    EXPECT_EQ(m_connection->m_nConnectAttempts, attempts);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kInfoPopup));
    EXPECT_EQ(LuaText("connectionScreen:HasServiceProvider()"), "false");
}

TEST_F(CScreenConnectionTest, CommandLineHostWritesTheLocationAndOpensTheSessionCreation)
{
    // Nothing remembered: the screen began by waiting for the online lobby.
    WritePrivateProfileString("Multiplayer", "Last Protocol Used", "");
    ParseArguments("+host 47630 +location Lakeside");
    EnterAndList();
    EXPECT_EQ(Setting("LobbyNet", "Location"), "Lakeside");
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kCreateMenu));
    EXPECT_EQ(Setting("Multiplayer", "Last Protocol Used"), "2");
    // The direct provider stays chosen: the lobby is no longer waited for.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(m_net->GetCurrentProviderKind(), CNetwork::kProviderDirect);
    EXPECT_TRUE(m_net->IsProviderReady());
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider));
    EXPECT_EQ(m_app->m_bCommandLineStart, 0);
    EXPECT_EQ(m_connection->m_bInputEnabled, 1);
}

TEST_F(CScreenConnectionTest, CommandLineConnectJoinsTheAddressOnTheUpdateAfterTheNextRender)
{
    ScriptedJoin peer(*m_net, CNetwork::kJoinRejected);
    ParseArguments("+connect  10.0.0.2 ");
    EnterAndList();
    EXPECT_EQ(Setting("Multiplayer", "TCP/IP Address"), "10.0.0.2");
    EXPECT_EQ(m_app->m_bCommandLineStart, 0);
    ASSERT_TRUE(m_connection->m_pending.m_bArmed);
    EXPECT_EQ(m_connection->m_bJoinInProgress, 0);
    // Connected, the machine is in the session; the update after the next
    // render starts the join, which the render after that steps.
    for (int i = 0; i < 4 && !m_connection->m_bJoinInProgress; ++i)
        Frame();
    EXPECT_TRUE(m_net->IsMultiplayer());
    EXPECT_EQ(m_connection->m_bJoinInProgress, 1);
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
    m_connection->OnRender();
    EXPECT_EQ(peer.m_joins, 1);
    EXPECT_EQ(peer.m_address, "10.0.0.2");
    EXPECT_EQ(peer.m_port, CNetwork::kSessionPort);
}

TEST_F(CScreenConnectionTest, AJoinStartedFromTheSessionLayerReachesItsJoinStep)
{
    // A typed address: from the address menu the remembered TCP/IP
    // provider opens, through to the session layer's join.
    ScriptedJoin peer(*m_net, CNetwork::kJoinRejected);
    WritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    EnterAndList();
    for (int i = 0; i < 40 && !uiIsMenuOnStack(CScreenConnection::kAddressMenu); ++i)
        Frame();
    ASSERT_TRUE(uiIsMenuOnStack(CScreenConnection::kAddressMenu));
    Lua("connectionScreen:JoinGameIPAddress(' 10.0.0.3 ')");
    for (int i = 0; i < 8 && peer.m_joins == 0; ++i)
        Frame();
    EXPECT_EQ(peer.m_joins, 1);
    EXPECT_EQ(peer.m_address, "10.0.0.3");
    EXPECT_EQ(Setting("Multiplayer", "TCP/IP Address"), "10.0.0.3");

    // Another provider: the wait for the connected provider hands over to
    // the join, which then waits for that provider's session list.
    ReadyLobby lobby(*m_net);
    EnterAndList();
    // The refused join's session closed on the way, and its list with it.
    m_net->EnumerateServiceProviders();
    ASSERT_TRUE(m_net->SelectServiceProvider(1));
    m_connection->m_nProviderToConnect = -1;
    m_connection->JoinGame();
    EXPECT_TRUE(m_net->IsSessionOpen());
    EXPECT_EQ(m_connection->m_pending.m_nMode, CScreenConnection::kWaitForSession);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(m_connection->m_pending.m_bArmed);
    EXPECT_EQ(m_connection->m_pending.m_nMode, CScreenConnection::kJoinInSession);
    // The lobby matches games by the game-version string the screen wrote.
    EXPECT_FALSE(m_net->m_sGameVersion.IsEmpty());
    EXPECT_EQ(lobby.m_lobbyName, m_net->m_sGameVersion.GetString());
    // A game of the lobby's list joined while that wait goes on is asked
    // for its answer: the provider connects to it.
    Lua("mp_sessions[3] = { name = 'Sample', jid = 'room@conference.test', flags = 1, password = '' }");
    Lua("Vastrium_JoinMultiplayerGame(3)");
    for (int i = 0; i < 6 && lobby.m_connected.empty(); ++i)
        Frame();
    EXPECT_EQ(lobby.m_connected, std::vector<int32_t>{3});
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
}

TEST_F(CScreenConnectionTest, LeavingTheScreenLeavesAJoinedSessionAndItsWaitingMenus)
{
    // Cancel while a join waits for the server and after it succeeded.
    ScriptedJoin peer(*m_net, ScriptedJoin::kAccept);
    EnterAndList();
    Lua("mp_sessions = { [1] = { name = '10.1.1.1', flags = 1, password = '' } }");
    ASSERT_GE(SelectDirect(), 0);
    ASSERT_TRUE(m_net->OpenSession(0));
    Lua("Vastrium_JoinMultiplayerGame(1)");
    ASSERT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
    // The frame's pump: the connected provider puts the machine in session.
    m_connection->OnRender();
    m_net->PumpMessages();
    ASSERT_TRUE(m_net->IsMultiplayer());
    ASSERT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider));
    m_connection->OnMainCancelButtonClick();
    EXPECT_FALSE(m_net->IsMultiplayer());
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStart);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForProvider));
    EXPECT_EQ(m_connection->m_bJoinInProgress, 0);
    EXPECT_EQ(m_connection->m_bJoinResultReady, 0);

    // A joined machine whose name the session layer cannot take starts
    // over outside the session; a name already taken stays in it to be
    // chosen anew.
    const struct {
        const char* name;
        bool staysInSession;
    } cases[] = {{"Host", true}, {"  ", false}};
    for (const auto& c : cases) {
        ScriptedJoin joined(*m_net, ScriptedJoin::kAccept);
        JoinAs(c.name);
        EXPECT_EQ(m_net->IsMultiplayer(), c.staysInSession) << c.name;
        uiPopMenu(CScreenConnection::kErrorMenu);
        uiPopMenu(CScreenConnection::kPlayerNameMenu);
        m_net->LeaveSession(0);
    }
}

// An item held when the screen is left (here on the chat overlay, which
// stays up) is let go: the next screen starts with no capture of this one.
TEST_F(CScreenConnectionTest, LeavingTheScreenLetsGoOfTheMenuInput)
{
    EnterAndList();
    uiPushMenu("MP_CHAT_OVERLAY");
    MenuRecord* overlay = uiFindMenu("MP_CHAT_OVERLAY", 0, 0);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->items, nullptr);
    uiCaptureItem(overlay->items, overlay, &uiButtonHandler);
    ASSERT_EQ(uiInput().captureMenu, overlay);
    m_connection->OnMainCancelButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStart);
    EXPECT_EQ(uiInput().captureMenu, nullptr);
    uiPopMenu("MP_CHAT_OVERLAY");
}

TEST_F(CScreenConnectionTest, AJoinOfAMissingSessionCarriesNothingOfTheOneBefore)
{
    EnterAndList();
    // The menus' session number is taken as the bindings take numbers
    // (modulo 2^32): this one names session 2.
    Lua("mp_sessions = { [2] = { name = 'Far', flags = 3, password = 'pw' } }\nselectedMp = 4294967298\n"
        "connectionPasswordPasswordEdit = 'pw'");
    Lua("Vastrium_JoinMultiplayerGame(2)");
    ASSERT_EQ(m_connection->m_bJoinInProgress, 1);
    EXPECT_EQ(m_net->IsSessionPasswordProtected(), 2);
    EXPECT_EQ(Setting("Multiplayer", "Session Name"), "Far");
    // The menus then ask for a session the list does not hold.
    m_connection->m_bJoinInProgress = 0;
    uiPopMenu(CScreenConnection::kWaitingForServer);
    Lua("Vastrium_JoinMultiplayerGame(99)");
    EXPECT_EQ(m_net->GetSelectedSession(), -1);
    EXPECT_EQ(m_net->IsSessionPasswordProtected(), 0);
}

TEST_F(CScreenConnectionTest, MaxPlayersFromTheCommandLineAreKeptWithinSix)
{
    for (const auto& [argument, expected] : {std::pair{"+maxplayers 9", 6}, std::pair{"+maxplayers 4", 4}}) {
        m_app->m_startRequest = PellixStartRequest();
        m_net->SetMaxPlayers(CNetwork::kMaxPlayers);
        ParseArguments(argument);
        Host(false);
        // The session fills up as the session layer counts its players:
        // room for one more is advertised, up to the limit and never past six.
        for (int players = 2; players <= CNetwork::kMaxPlayers; ++players) {
            Lua("mp_sessions[1].players = " + std::to_string(players));
            m_net->PumpMessages();
        }
        EXPECT_EQ(LuaText("mp_sessions[1].max_players"), std::to_string(expected)) << argument;
        m_net->LeaveSession(0);
    }
}

TEST_F(CScreenConnectionTest, TheHostedSessionsPortIsTheStartsThenTheSettingsThenTheSessionPort)
{
    const struct {
        const char* start;
        const char* setting;
        const char* port;
        bool refused;
    } cases[] = {
        {"", "", "47630", false},
        {"+host 5123", "", "5123", false},
        {"", "6200", "6200", false},
        {"+host 5123", "6200", "5123", false},
        {"+host 51x", "6200", "6200", true},
        {"+host 70000", "", "47630", true},
        {"+host 0", "", "47630", true},
    };
    for (const auto& c : cases) {
        m_app->m_startRequest = PellixStartRequest();
        WritePrivateProfileString("Multiplayer", "Port", *c.setting ? c.setting : nullptr);
        ParseArguments(c.start);
        LogCapture log;
        Host(false);
        EXPECT_EQ(LuaText("mp_sessions[1].port"), c.port) << c.start << " / " << c.setting;
        EXPECT_EQ(log.Count("is no port; not used"), c.refused ? 1u : 0u) << c.start;
        m_net->LeaveSession(0);
    }
}

TEST_F(CScreenConnectionTest, TheVersionStringFollowsTheEngineModeAndCampaignState)
{
    const std::string v = CPellix::GetShortVersionString();
    const struct {
        int32_t mode;
        int expansion, arena;
        const char* campaign;
        std::string expected;
    } cases[] = {
        {2, 1, 0, "", "KFM-QOR-" + v},        {2, 0, 1, "", "KFM-MAIN-" + v},
        {1, 1, 1, "", "KQ2YT-XJ-" + v},       {1, 1, 0, "", "KQ2YT-ZEH-" + v},
        {1, 0, 0, "", "KQ2YT-MAIN-" + v},     {0, 1, 1, "", "KQYT-XJ-" + v},
        {0, 0, 0, "HILLS", "KQYT-HILLS-" + v}, {0, 1, 0, "", "KQYT-MAIN-" + v},
    };
    for (const auto& c : cases) {
        g_engineIdentity.engineMode = c.mode;
        m_game->m_bMissionPack25 = c.expansion;
        m_game->m_bMissionPackQES = c.arena;
        m_game->m_sCampaign = c.campaign;
        m_connection->WriteSessionIdentity();
        EXPECT_EQ(std::string(m_net->m_sGameVersion.GetString()), c.expected) << c.mode << c.expansion << c.arena;
        EXPECT_EQ(m_net->m_bGuidSet, 1);
    }
    // A campaign table with rows marks the first engine's strings.
    const std::string table = datakit::TwoDAWriter().Columns({"WORLDMAP"}).Row("HILLS", {"HILLMAP"}).Build();
    m_game->m_ruleTables.m_tabCAMPAIGN.LoadText(table.data(), table.size());
    m_game->m_sCampaign = "";
    m_connection->WriteSessionIdentity();
    EXPECT_EQ(std::string(m_net->m_sGameVersion.GetString()), "KQYT-MAIN-" + v + "+");
    m_game->m_ruleTables.m_tabCAMPAIGN.Clear();
    m_connection->WriteSessionIdentity();
    // Another engine mode leaves the string as it was.
    g_engineIdentity.engineMode = 5;
    m_connection->WriteSessionIdentity();
    EXPECT_EQ(std::string(m_net->m_sGameVersion.GetString()), "KQYT-MAIN-" + v);

    const struct {
        int32_t mode;
        int expansion, arena;
        int32_t ref;
    } descriptions[] = {{1, 1, 1, 0xF00318}, {1, 0, 1, 0xF00316}, {1, 0, 0, 0xF002FA},
                        {0, 1, 1, 0xF00316}, {0, 1, 0, 0xF00210}, {2, 1, 1, -1}};
    for (const auto& d : descriptions) {
        m_game->m_bMissionPack25 = d.expansion;
        m_game->m_bMissionPackQES = d.arena;
        EXPECT_EQ(CScreenConnection::GetDescriptionRef(d.mode), d.ref) << d.mode << d.expansion << d.arena;
    }
}

// In engine mode 2 a new session game takes its difficulty from the two
// modes, story mode first when both are set, as party creation does.
TEST_F(CScreenConnectionTest, ANewSessionGameTakesStoryModeBeforeNightmareMode)
{
    const struct {
        int32_t story, nightmare;
        int32_t storyAfter, nightmareAfter;
    } cases[] = {{1, 1, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    g_engineIdentity.engineMode = 2;
    EnterAndList();
    ASSERT_GE(SelectDirect(), 0);
    for (const auto& c : cases) {
        m_game->m_options.m_bStoryMode = c.story;
        m_game->m_options.m_bNightmareMode = c.nightmare;
        m_connection->OnNewGameButtonClick();
        EXPECT_EQ(m_game->m_options.m_bStoryMode, c.storyAfter) << c.story << c.nightmare;
        EXPECT_EQ(m_game->m_options.m_bNightmareMode, c.nightmareAfter) << c.story << c.nightmare;
        m_connection->m_pending.m_bArmed = 0;
    }
    g_engineIdentity.engineMode = 0;
}

TEST_F(CScreenConnectionTest, HostingANewGameListsTheSessionAndOpensTheLobby)
{
    m_game->m_options.m_nDifficultyLevel = -5;
    // Permissions of an earlier session, and the host's own defaults kept
    // in the settings.
    CSessionSettings& earlier = m_game->m_multiplayerSettings;
    memset(earlier.m_permissions, 1, sizeof earlier.m_permissions);
    memset(earlier.m_defaultPermissions, 0, sizeof earlier.m_defaultPermissions);
    WritePrivateProfileString("Multiplayer", "Default Permissions", "10100001");
    Host(false);
    EXPECT_EQ(LuaText("mp_sessions[1].name"), "Evening Party");
    EXPECT_EQ(LuaText("mp_sessions[1].password"), "secret");
    // The base flag, and the password bit: every join has its password
    // checked.
    EXPECT_EQ(LuaText("mp_sessions[1].flags"), "3");
    EXPECT_EQ(LuaText("mp_sessions[1].port"), "47630");
    // Room for one more than the host alone, as the session advertises.
    EXPECT_EQ(LuaText("mp_sessions[1].max_players"), "2");
    EXPECT_EQ(LuaText("mp_sessions[1].description"), std::string(GameFetchText(0xF00210).GetString()));
    EXPECT_TRUE(m_net->IsMultiplayer());
    EXPECT_TRUE(m_net->IsHosting());
    CString name;
    m_net->GetPlayerName(0, name);
    EXPECT_EQ(name, "Ada");
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    for (int slot = 0; slot < CSessionSettings::kSlotCount; ++slot)
        EXPECT_EQ(settings.GetCharacterControllerId(slot), int32_t(m_net->GetLocalPlayerID())) << slot;
    EXPECT_TRUE(settings.IsPlayerListed(int32_t(m_net->GetLocalPlayerID())));
    // The permissions start over: every other player slot may only modify
    // characters, and the defaults are the host's remembered ones (store
    // also grants dialog).
    for (int slot = 1; slot < CSessionSettings::kSlotCount; ++slot)
        for (int permission = 0; permission < PERMISSION_COUNT; ++permission)
            EXPECT_EQ(settings.m_permissions[slot][permission], permission == PERMISSION_MODIFY_CHARACTERS ? 1 : 0)
                << slot << " " << permission;
    const uint8_t defaults[PERMISSION_COUNT] = {1, 0, 1, 0, 0, 0, 0, 1};
    for (int permission = 0; permission < PERMISSION_COUNT; ++permission)
        EXPECT_EQ(settings.m_defaultPermissions[permission], defaults[permission]) << permission;
    // The menus' difficulty, set as the options set it.
    CGameOptions chosen;
    chosen.SetDifficulty(4, 1);
    EXPECT_EQ(m_game->m_options.m_nDifficultyLevel, chosen.m_nDifficultyLevel);
    CResRef area;
    CPoint point;
    m_game->m_ruleTables.GetStartArea(area, point);
    EXPECT_EQ(settings.m_partyArea, area.GetResRefStr());
    EXPECT_EQ(m_app->GetActiveEngine(), m_lobby);
    EXPECT_EQ(m_lobby->GetEngineState(), 1);
    EXPECT_EQ(settings.m_fromInGame, 1);
    EXPECT_EQ(Setting("Multiplayer", "Session Name"), "Evening Party");
    EXPECT_EQ(Setting("Multiplayer", "Player Name"), "Ada");
    // The password is the running program's only.
    EXPECT_EQ(std::string(m_app->m_startRequest.password.GetString()), "secret");
    std::vector<std::string> values;
    ForEachPrivateProfileKey(
        "Multiplayer",
        [](const char*, const char* value, void* out) { static_cast<std::vector<std::string>*>(out)->push_back(value); },
        &values);
    EXPECT_FALSE(values.empty());
    for (const std::string& value : values)
        EXPECT_EQ(value.find("secret"), std::string::npos) << value;
}

TEST_F(CScreenConnectionTest, HostingASavedGameOpensTheLoadScreenForTheLobby)
{
    m_game->m_multiplayerSettings.m_lobbyFlag = 1;
    Host(true);
    EXPECT_EQ(m_app->GetActiveEngine(), m_load);
    EXPECT_EQ(m_load->GetEngineState(), CScreenLoad::kModeLobby);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_lobbyFlag, 0);
    EXPECT_TRUE(m_net->IsHosting());
}

TEST_F(CScreenConnectionTest, ALocalPlayerThatCannotBeMadeLeavesTheSession)
{
    EnterAndList();
    Lua("connectionSessionNameEdit = 'S'\nconnectionPlayerNameEdit = ''\n");
    // The settings' name would be taken into an empty edit.
    WritePrivateProfileString("Multiplayer", "Player Name", "");
    ASSERT_GE(SelectDirect(), 0);
    m_connection->OnNewGameButtonClick();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FALSE(m_net->IsMultiplayer());
    EXPECT_EQ(m_net->m_nLastLeaveReason, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), m_connection);
}

TEST_F(CScreenConnectionTest, APasswordSessionWithoutAKnownPasswordAsksForIt)
{
    EnterAndList();
    Lua("mp_sessions = { [3] = { name = 'Locked', flags = 2, password = '' } }\nselectedMp = 3");
    Lua("Vastrium_JoinMultiplayerGame(3)");
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kPasswordMenu));
    EXPECT_EQ(m_connection->m_bJoinInProgress, 0);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
}

TEST_F(CScreenConnectionTest, AFailedJoinShowsTheTextOfItsCode)
{
    const struct {
        int32_t code;
        bool password;
        uint32_t text;
    } cases[] = {
        {CNetwork::kJoinRejected, false, 0xF00406}, {CNetwork::kJoinRefused, false, 0xF00496},
        {CNetwork::kJoinRefused, true, 0xF00366},   {CNetwork::kJoinFailed, false, 0xF00366},
    };
    for (const auto& c : cases) {
        ScriptedJoin peer(*m_net, c.code);
        EnterAndList();
        m_app->m_startRequest.password = c.password ? "known" : "";
        Lua(std::string("mp_sessions = { [2] = { name = 'Far', flags = ") + (c.password ? "3" : "1")
            + ", password = '' } }\nselectedMp = 2\nconnectionPasswordPasswordEdit = 'known'");
        ASSERT_GE(SelectDirect(), 0);
        ASSERT_TRUE(m_net->OpenSession(0));
        Lua("Vastrium_JoinMultiplayerGame(2)");
        ASSERT_EQ(m_connection->m_bJoinInProgress, 1) << c.code << c.password;
        FramesUntilJoinAnswered();
        EXPECT_EQ(peer.m_joins, 1) << c.code;
        EXPECT_EQ(peer.m_password, c.password ? "known" : "") << c.code;
        EXPECT_EQ(m_connection->m_bJoinInProgress, 0);
        EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
        EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kInfoPopup));
        EXPECT_EQ(PopupText(), double(c.text)) << c.code << c.password;
        EXPECT_EQ(m_net->m_nLastLeaveReason, 1);
        uiPopMenu(CScreenConnection::kInfoPopup);
    }
}

TEST_F(CScreenConnectionTest, AJoinedMachineListsThePlayersAndEntersTheLobby)
{
    ScriptedJoin peer(*m_net, ScriptedJoin::kAccept);
    JoinAs(" Bo ");
    EXPECT_EQ(peer.m_address, "10.1.1.1");
    EXPECT_EQ(LuaText("#connection.currentPlayers"), "2");
    EXPECT_EQ(LuaText("connection.currentPlayers[1].name"), "Host");
    EXPECT_EQ(LuaText("connection.currentPlayers[2].name"), "Third");
    // This machine's player took the first slot the host's players left.
    CString name;
    m_net->GetPlayerName(m_net->FindPlayerSlot(m_net->GetLocalPlayerID(), false), name);
    EXPECT_EQ(m_net->GetLocalPlayerID(), 2u);
    EXPECT_EQ(name, "Bo");
    EXPECT_EQ(m_app->GetActiveEngine(), m_lobby);
    EXPECT_EQ(m_lobby->GetEngineState(), 1);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_bWaitingForCharacters, 1);
    EXPECT_EQ(Setting("Multiplayer", "Player Name"), "Bo");
}

TEST_F(CScreenConnectionTest, SetPlayerNameShowsWhyANameWasRefused)
{
    // Not in a session: the session layer failed, and the screen starts over.
    EnterAndList();
    m_connection->m_nProviderCountdown = -1;
    Lua("connectionScreen:SetPlayerName('Cy')");
    EXPECT_EQ(LuaText("CONNECTION_ERROR_MESSAGE"), std::to_string(0xF00366));
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kErrorMenu));
    EXPECT_EQ(m_connection->m_nProviderCountdown, 2);
    uiPopMenu(CScreenConnection::kErrorMenu);

    // The name is another player's: joined, the machine stays in the
    // session to choose another.
    ScriptedJoin peer(*m_net, ScriptedJoin::kAccept);
    JoinAs("Third");
    EXPECT_TRUE(m_net->IsMultiplayer());
    EXPECT_EQ(LuaText("CONNECTION_ERROR_MESSAGE"), std::to_string(0xF00470));
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kPlayerNameMenu));
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kErrorMenu));
}

TEST_F(CScreenConnectionTest, IsValidAddressTakesOnlyFourNumbersBelow256)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"10.0.0.1", true},   {"255.255.255.255", true}, {"10.0.0.256", false}, {"10.0.0", false},
                 {"10.0.0.1x", false}, {"1.2.3.4 ", false},       {"-1.0.0.1", false},   {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CScreenConnection::IsValidAddress(c.text), c.valid) << c.text;
        EXPECT_EQ(LuaText(std::string("connectionScreen:IsValidAddress('") + c.text + "')"), c.valid ? "true" : "false")
            << c.text;
    }
}

TEST_F(CScreenConnectionTest, ShowDisconnectReasonShowsTheRecordedReasonOnce)
{
    const uint32_t texts[] = {0xF004D0, 0xF004CF, 0xF004CE, 0xF004CD};
    CGameMessenger& messenger = m_app->m_messenger;
    for (int reason = 1; reason <= 4; ++reason) {
        messenger.m_bVersionMismatch = 1;
        messenger.m_nMismatchReason = reason;
        messenger.m_sMismatchHost = "v9";
        messenger.m_sMismatchOwn = "v1";
        GameCursorGet()->m_bShown = 0;
        m_connection->ShowDisconnectReason(0);
        EXPECT_EQ(PopupText(), double(texts[reason - 1])) << reason;
        CStringTable* strings = GameGetStringTable();
        ASSERT_NE(strings, nullptr);
        EXPECT_EQ(strings->m_tokens["SERVERVERSION"], "v9");
        EXPECT_EQ(strings->m_tokens["CLIENTVERSION"], "v1");
        EXPECT_EQ(messenger.m_bVersionMismatch, 0);
        EXPECT_EQ(GameCursorGet()->m_bShown, 1);
    }
    // No reason: only the general flag shows a text; the pointer comes
    // back either way.
    Lua("TEXT_popup_info = 0");
    GameCursorGet()->m_bShown = 0;
    m_connection->ShowDisconnectReason(0);
    EXPECT_EQ(PopupText(), 0.0);
    EXPECT_EQ(GameCursorGet()->m_bShown, 1);
    GameCursorGet()->m_bShown = 0;
    m_connection->ShowDisconnectReason(1);
    EXPECT_EQ(PopupText(), double(0xF004A2));
    EXPECT_EQ(GameCursorGet()->m_bShown, 1) << "the general text";
}

} // namespace
