// The connection screen: waiting for a provider, the command-line starts,
// the session identity, hosting a new or saved game, joining with the
// answers the session layer can give, naming the player, the address check
// and the reasons shown when a session ended.

#include "tests/tarvon/screens/ConnectionFixture.h"

#include "pellix/res/CStringTable.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetworkTransport.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuTypes.h"

#include <cstring>

namespace {

// The session layer's side of a join, as the machine at the address
// answers it: a scripted code, and for a join the slots it gives.
class ScriptedJoin : public CNetworkTransport {
public:
    ScriptedJoin(CNetwork& network, int32_t code) : m_network(network), m_code(code) {}
    bool Send(uint32_t, const uint8_t*, uint32_t) override { return true; }
    uint8_t* Receive(uint32_t*, uint32_t*) override { return nullptr; }
    int32_t Join(const char* address, int32_t port, const char*, const char* password) override
    {
        m_address = address;
        m_port = port;
        m_password = password;
        ++m_joins;
        if (m_code == 0) {
            m_network.m_nSessionState = 1;
            m_network.m_nLocalSlot = 1;
            m_network.m_nHostSlot = 0;
            m_network.SetPlayer(0, 1, "Host");
            m_network.AddPlayerToSlot(1, 2, "", false);
            m_network.SetPlayer(2, 3, "Third");
        }
        return m_code;
    }

    CNetwork& m_network;
    int32_t m_code;
    std::string m_address;
    std::string m_password;
    int32_t m_port = 0;
    int m_joins = 0;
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
    EXPECT_EQ(LuaText("mp_backend_type"), "8");
    // TCP/IP while not hosting asks for the address.
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kAddressMenu));
}

TEST_F(CScreenConnectionTest, AProviderNeverReadyIsDroppedAfterFiveThousandFrames)
{
    EnterAndList();
    // Without a remembered protocol the online lobby is waited for; it is a
    // service outside the program that never gets ready here.
    ASSERT_EQ(m_connection->m_nProviderToConnect, CNetwork::kProviderLobby);
    m_net->AddServiceProvider(CNetwork::kProviderLobby, "lobby", false);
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
    EnterAndList();
    m_connection->StopConnectingToProvider();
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
    EXPECT_EQ(m_connection->m_nConnectAttempts, 0);
    EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kInfoPopup));
    EXPECT_EQ(LuaText("connectionScreen:HasServiceProvider()"), "false");
}

TEST_F(CScreenConnectionTest, CommandLineHostWritesTheLocationAndOpensTheSessionCreation)
{
    ParseArguments("+host 47630 +location Lakeside");
    EnterAndList();
    EXPECT_EQ(Setting("LobbyNet", "Location"), "Lakeside");
    EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kCreateMenu));
    EXPECT_EQ(Setting("Multiplayer", "Last Protocol Used"), "2");
    EXPECT_EQ(m_net->GetCurrentProviderKind(), CNetwork::kProviderDirect);
    EXPECT_EQ(m_app->m_bCommandLineStart, 0);
    EXPECT_EQ(m_connection->m_bInputEnabled, 1);
}

TEST_F(CScreenConnectionTest, CommandLineConnectJoinsTheAddressOnTheUpdateAfterTheNextRender)
{
    ScriptedJoin peer(*m_net, CNetwork::kJoinRejected);
    m_net->SetTransport(&peer);
    ParseArguments("+connect  10.0.0.2 ");
    EnterAndList();
    EXPECT_TRUE(m_net->IsSessionOpen());
    EXPECT_EQ(Setting("Multiplayer", "TCP/IP Address"), "10.0.0.2");
    EXPECT_EQ(m_app->m_bCommandLineStart, 0);
    ASSERT_TRUE(m_connection->m_pending.m_bArmed);
    EXPECT_EQ(m_connection->m_bJoinInProgress, 0);
    // The render marks it; the next update starts the join.
    m_connection->OnUpdate();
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
    m_net->SetTransport(&peer);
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
    m_net->SetTransport(nullptr);

    // Another provider: the wait for the opened session layer hands over
    // to the join, which then waits for that provider's session list.
    EnterAndList();
    const int lobby = m_net->AddServiceProvider(CNetwork::kProviderLobby, "Lobby", true);
    ASSERT_GE(lobby, 0);
    ASSERT_TRUE(m_net->SelectServiceProvider(lobby));
    m_connection->m_nProviderToConnect = -1;
    m_connection->JoinGame();
    EXPECT_TRUE(m_net->IsSessionOpen());
    EXPECT_EQ(m_connection->m_pending.m_nMode, CScreenConnection::kWaitForSession);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(m_connection->m_pending.m_bArmed);
    EXPECT_EQ(m_connection->m_pending.m_nMode, CScreenConnection::kJoinInSession);
}

TEST_F(CScreenConnectionTest, LeavingTheScreenLeavesAJoinedSessionAndItsWaitingMenus)
{
    // Cancel while a join waits for the server and after it succeeded.
    ScriptedJoin peer(*m_net, CNetwork::kJoined);
    m_net->SetTransport(&peer);
    EnterAndList();
    Lua("mp_sessions = { [1] = { name = 'Near', address = '10.1.1.1', flags = 1, password = '' } }");
    ASSERT_GE(SelectDirect(), 0);
    ASSERT_TRUE(m_net->OpenSession(0));
    Lua("Vastrium_JoinMultiplayerGame(1)");
    ASSERT_TRUE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
    m_connection->OnRender();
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
        EnterAndList();
        m_net->m_nSessionState = 1;
        m_net->m_nLocalSlot = 1;
        m_net->SetPlayer(0, 1, "Host");
        Lua(std::string("connectionScreen:SetPlayerName('") + c.name + "')");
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
    EXPECT_TRUE(m_net->IsPasswordRequired());
    EXPECT_EQ(Setting("Multiplayer", "Session Name"), "Far");
    // The menus then ask for a session the list does not hold.
    m_connection->m_bJoinInProgress = 0;
    uiPopMenu(CScreenConnection::kWaitingForServer);
    Lua("Vastrium_JoinMultiplayerGame(99)");
    EXPECT_EQ(m_net->GetSelectedSession(), -1);
    EXPECT_FALSE(m_net->IsPasswordRequired());
    EXPECT_TRUE(m_net->GetListedPassword().IsEmpty());
}

TEST_F(CScreenConnectionTest, MaxPlayersFromTheCommandLineAreKeptWithinSix)
{
    for (const auto& [argument, expected] : {std::pair{"+maxplayers 9", 6}, std::pair{"+maxplayers 4", 4}}) {
        m_app->m_startRequest = PellixStartRequest();
        m_net->SetMaxPlayers(CNetwork::kMaxPlayers);
        ParseArguments(argument);
        Host(false);
        EXPECT_EQ(LuaText("mp_sessions[1].max_players"), std::to_string(expected)) << argument;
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
    EXPECT_EQ(LuaText("mp_sessions[1].flags"), "1");
    EXPECT_EQ(LuaText("mp_sessions[1].port"), "47630");
    EXPECT_EQ(LuaText("mp_sessions[1].max_players"), "6");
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
        m_net->SetTransport(&peer);
        EnterAndList();
        m_app->m_startRequest.password = c.password ? "known" : "";
        Lua(std::string("mp_sessions = { [2] = { name = 'Far', flags = ") + (c.password ? "3" : "1")
            + ", password = '' } }\nselectedMp = 2\nconnectionPasswordPasswordEdit = 'known'");
        ASSERT_GE(SelectDirect(), 0);
        ASSERT_TRUE(m_net->OpenSession(0));
        Lua("Vastrium_JoinMultiplayerGame(2)");
        ASSERT_EQ(m_connection->m_bJoinInProgress, 1);
        Frame();
        Frame();
        EXPECT_EQ(peer.m_joins, 1) << c.code;
        EXPECT_EQ(peer.m_password, c.password ? "known" : "") << c.code;
        EXPECT_EQ(m_connection->m_bJoinInProgress, 0);
        EXPECT_FALSE(uiIsMenuOnStack(CScreenConnection::kWaitingForServer));
        EXPECT_TRUE(uiIsMenuOnStack(CScreenConnection::kInfoPopup));
        EXPECT_EQ(PopupText(), double(c.text)) << c.code << c.password;
        EXPECT_EQ(m_net->m_nLastLeaveReason, 1);
        uiPopMenu(CScreenConnection::kInfoPopup);
        m_net->SetTransport(nullptr);
    }
}

TEST_F(CScreenConnectionTest, AJoinedMachineListsThePlayersAndEntersTheLobby)
{
    ScriptedJoin peer(*m_net, CNetwork::kJoined);
    m_net->SetTransport(&peer);
    EnterAndList();
    Lua("mp_sessions = { [1] = { name = 'Near', address = '10.1.1.1', flags = 1, password = '' } }\n"
        "connectionPlayerNameEdit = ' Bo '");
    ASSERT_GE(SelectDirect(), 0);
    ASSERT_TRUE(m_net->OpenSession(0));
    Lua("Vastrium_JoinMultiplayerGame(1)");
    Frame();
    Frame();
    EXPECT_EQ(peer.m_address, "10.1.1.1");
    EXPECT_EQ(LuaText("#connection.currentPlayers"), "2");
    EXPECT_EQ(LuaText("connection.currentPlayers[1].name"), "Host");
    EXPECT_EQ(LuaText("connection.currentPlayers[2].name"), "Third");
    CString name;
    m_net->GetPlayerName(1, name);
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

    // The name is another player's.
    m_net->m_nSessionState = 1;
    m_net->m_nLocalSlot = 1;
    m_net->SetPlayer(0, 1, "Cy");
    Lua("connectionScreen:SetPlayerName('Cy')");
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
