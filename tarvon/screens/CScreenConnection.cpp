#include "tarvon/screens/CScreenConnection.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <SDL_keycode.h>
#include <lua.hpp>

#include <cstdio>

namespace {

constexpr const char* kMultiplayer = "Multiplayer";
constexpr int kSettingLength = 128;
// The same on every machine: the lobby offers only sessions of this game.
constexpr uint8_t kGameGuid[CNetwork::kGuidSize] = {0x5b, 0x31, 0xc2, 0x7e, 0x94, 0x0d, 0x4a, 0x6f,
                                                   0xa3, 0x18, 0xe5, 0x72, 0x2c, 0x9b, 0x40, 0xd6};
constexpr uint32_t kProviderFailedText = 0xF00366;
constexpr uint32_t kNoDirectProviderText = 0xF00462;
constexpr uint32_t kJoinRejectedText = 0xF00406;
constexpr uint32_t kJoinRefusedText = 0xF00496;
constexpr uint32_t kNameTakenText = 0xF00470;
constexpr uint32_t kNameRefusedText = 0xF00367;
constexpr uint32_t kSessionEndedText = 0xF004A2;
constexpr uint32_t kMismatchTexts[4] = {0xF004D0, 0xF004CF, 0xF004CE, 0xF004CD};

CNetwork* Network()
{
    return g_pTarvonPellix ? &g_pTarvonPellix->m_network : nullptr;
}

CString ReadSetting(const char* section, const char* key, const char* fallback)
{
    char buffer[kSettingLength + 1] = {};
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer);
    return CString(buffer);
}

// A Lua global as text (numbers too), empty when it is neither.
CString LuaGlobalText(const char* name)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return CString();
    lua_getglobal(L, name);
    const int type = lua_type(L, -1);
    CString text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

void SetLuaGlobalText(const char* name, const CString& text)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, text.GetString());
        lua_setglobal(L, name);
    }
}

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The display's pointer-visible flag and the game pointer's with it (the
// pointer's update would otherwise show it again).
void ShowPointer(bool shown)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bShown = shown ? 1 : 0;
    CAppDisplay* display = g_pTarvonPellix ? g_pTarvonPellix->GetDisplay() : nullptr;
    if (display)
        display->m_vid.m_nPointerShown = shown ? 1 : 0;
}

int32_t ProviderKindOfProtocol(int32_t protocol)
{
    switch (protocol) {
    case 1:
        return CNetwork::kProviderLobby;
    case 2:
        return CNetwork::kProviderDirect;
    case 3:
        return CNetwork::kProviderGameService;
    default:
        return 0;
    }
}

} // namespace

void CScreenConnection::EnterFromStartScreen()
{
    m_bInputEnabled = g_pTarvonPellix && g_pTarvonPellix->m_bCommandLineStart ? 0 : 1;
    m_nRememberedProtocol = 0;
    m_nProviderCountdown = 2;
    m_bReleaseRequest = 1;
}

void CScreenConnection::ResetState()
{
    m_nRememberedProtocol = 2;
    m_nSelectedSession = -1;
    m_nProviderCountdown = 2;
    m_pending = {};
    m_bJoinInProgress = 0;
    m_bJoinResultReady = 0;
    m_nJoinFailure = 0;
    m_bJoined = 0;
    m_nProviderToConnect = -1;
    m_nConnectAttempts = 0;
}

bool CScreenConnection::BuildVersionString(int32_t engineMode, CString& out)
{
    const CVasGame* game = GameGetGame();
    const bool expansion = game && game->m_bMissionPack25;
    const bool arena = game && game->m_bMissionPackQES;
    const char* version = CPellix::GetShortVersionString();
    const char* suffix = game && game->m_ruleTables.m_tabCAMPAIGN.GetRowCount() > 0 ? "+" : "";
    switch (engineMode) {
    case 2:
        out.Format(expansion ? "KFM-QOR-%s" : "KFM-MAIN-%s", version);
        return true;
    case 1:
        out.Format(arena ? "KQ2YT-XJ-%s" : expansion ? "KQ2YT-ZEH-%s" : "KQ2YT-MAIN-%s", version);
        return true;
    case 0:
        if (arena)
            out.Format("KQYT-XJ-%s%s", version, suffix);
        else if (game && !game->m_sCampaign.IsEmpty())
            out.Format("KQYT-%s-%s%s", game->m_sCampaign.GetString(), version, suffix);
        else
            out.Format("KQYT-MAIN-%s%s", version, suffix);
        return true;
    default:
        return false;
    }
}

int32_t CScreenConnection::GetDescriptionRef(int32_t engineMode)
{
    const CVasGame* game = GameGetGame();
    const bool expansion = game && game->m_bMissionPack25;
    const bool arena = game && game->m_bMissionPackQES;
    switch (engineMode) {
    case 1:
        return expansion ? 0xF00318 : arena ? 0xF00316 : 0xF002FA;
    case 0:
        return arena ? 0xF00316 : 0xF00210;
    default:
        return -1;
    }
}

void CScreenConnection::WriteSessionIdentity()
{
    CNetwork* network = Network();
    if (!network)
        return;
    for (int i = 0; i < CNetwork::kGuidSize; ++i)
        network->m_applicationGuid[i] = kGameGuid[i];
    network->m_bGuidSet = 1;
    CString version;
    if (BuildVersionString(g_engineIdentity.engineMode, version))
        network->m_sGameVersion = version;
}

void CScreenConnection::Refresh()
{
    ClearSessions();
    if (m_nProviderCountdown == 2 && !m_bPointerHiddenOnce) {
        ShowPointer(false);
        m_bPointerHiddenOnce = 1;
    }
    CNetwork* network = Network();
    if (LuaGlobalText("connectionPlayerNameEdit").IsEmpty()) {
        const CString name = ReadSetting(kMultiplayer, "Player Name", "");
        if (network) {
            network->m_sPlayerName = name;
            network->m_bPlayerNameSet = 1;
        }
        SetLuaGlobalText("connectionPlayerNameEdit", name);
    }
    if (LuaGlobalText("connectionSessionNameEdit").IsEmpty())
        SetLuaGlobalText("connectionSessionNameEdit", ReadSetting(kMultiplayer, "Session Name", ""));
    WriteSessionIdentity();
}

void CScreenConnection::OnActivate()
{
    ResetState();
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    Refresh();
    if (CNetwork* network = Network()) {
        network->DeselectServiceProvider();
        network->ClearSessionSelection();
    }
    m_nProviderToConnect = CNetwork::kProviderLobby;
    Refresh();
    // Activated anew in place (a failed join, a refused name) the menus
    // are already open.
    if (!uiIsMenuOnStack(kMenu))
        uiPushMenu(kMenu);
    if (!uiIsMenuOnStack(kWaitingForProvider))
        uiPushMenu(kWaitingForProvider);
}

void CScreenConnection::OnDeactivate()
{
    m_bInputEnabled = 1;
    uiPopMenu(kMenu);
}

void CScreenConnection::OnRender()
{
    CNetwork* network = Network();
    if (m_bReleaseRequest) {
        m_bReleaseRequest = 0;
        if (network)
            network->ReleaseSessionLayer();
    }
    if (m_pending.m_bArmed && !m_pending.m_bRendered) {
        m_pending.m_bRendered = 1;
        return;
    }
    if (m_bJoinInProgress && !m_bJoinResultReady && network) {
        const int32_t code = network->JoinSession();
        if (code != CNetwork::kJoinPending) {
            m_nJoinFailure = code;
            m_bJoined = code == CNetwork::kJoined ? 1 : 0;
            m_bJoinResultReady = 1;
        }
    }
    if (m_nProviderCountdown > 0) {
        if (m_nProviderCountdown == 1 && network)
            network->EnumerateProviders();
        --m_nProviderCountdown;
    }
}

void CScreenConnection::OnUpdate()
{
    if (m_nProviderCountdown == 0) {
        m_nProviderCountdown = -1;
        ShowPointer(true);
        const PellixStartRequest* request = g_pTarvonPellix ? &g_pTarvonPellix->m_startRequest : nullptr;
        if (!g_pTarvonPellix || !g_pTarvonPellix->m_bCommandLineStart)
            RestoreLastProtocol();
        else if (request->host)
            CommandLineHost();
        else if (request->connect)
            CommandLineConnect();
        else {
            RestoreLastProtocol();
            // Nothing to carry out: the keys would otherwise stay dead.
            g_pTarvonPellix->m_bCommandLineStart = 0;
            m_bInputEnabled = 1;
        }
    }
    if (m_bJoinResultReady) {
        m_bJoinResultReady = 0;
        m_bJoinInProgress = 0;
        FinishJoin(m_nJoinKind);
    }
    if (m_pending.m_bArmed && m_pending.m_bRendered) {
        const CPendingAction action = m_pending;
        m_pending = {};
        RunPendingAction(action.m_nMode, action.m_nStep);
    }
    if (m_nProviderToConnect != -1)
        ConnectToProvider();
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenConnection::ConnectToProvider()
{
    CNetwork* network = Network();
    if (!network)
        return;
    for (int index = 0; index < network->GetProviderCount() && m_nProviderToConnect != -1; ++index) {
        if (network->GetProviderConnectionKind(index) != m_nProviderToConnect)
            continue;
        network->SelectServiceProvider(index);
        const int before = m_nConnectAttempts++;
        if (network->HasServiceProvider()) {
            if (before >= kProviderSettleFrames) {
                char number[16];
                snprintf(number, sizeof number, "%d", int(m_nRememberedProtocol));
                WritePrivateProfileString(kMultiplayer, "Last Protocol Used", number);
                uiPopMenu(kWaitingForProvider);
                m_nProviderToConnect = -1;
                JoinGame();
            }
        } else if (before == kProviderGiveUpFrames) {
            network->DeselectServiceProvider();
            uiPushInfoPopup(int(kProviderFailedText));
            uiPopMenu(kWaitingForProvider);
            m_nProviderToConnect = -1;
        }
    }
}

void CScreenConnection::RestoreLastProtocol()
{
    m_nRememberedProtocol = 1;
    const CString last = ReadSetting(kMultiplayer, "Last Protocol Used", "");
    if (!last.IsEmpty() && last[0] == '2') {
        m_nRememberedProtocol = 2;
        m_nProviderToConnect = CNetwork::kProviderDirect;
        return;
    }
    m_nProviderToConnect = ProviderKindOfProtocol(m_nRememberedProtocol);
}

bool CScreenConnection::SelectDirectProvider()
{
    CNetwork* network = Network();
    int found = -1;
    for (int index = 0; network && index < network->GetProviderCount() && found < 0; ++index)
        if (network->GetProviderConnectionKind(index) == CNetwork::kProviderDirect)
            found = index;
    if (found < 0) {
        uiPushInfoPopup(int(kNoDirectProviderText));
        return false;
    }
    network->SelectServiceProvider(found);
    m_nRememberedProtocol = 2;
    WritePrivateProfileString(kMultiplayer, "Last Protocol Used", "2");
    return true;
}

void CScreenConnection::CommandLineHost()
{
    const PellixStartRequest& request = g_pTarvonPellix->m_startRequest;
    if (request.location)
        WritePrivateProfileString("LobbyNet", "Location", request.locationText.GetString());
    if (SelectDirectProvider())
        uiPushMenu(kCreateMenu);
    g_pTarvonPellix->m_bCommandLineStart = 0;
    m_bInputEnabled = 1;
}

void CScreenConnection::CommandLineConnect()
{
    const bool selected = SelectDirectProvider();
    g_pTarvonPellix->m_bCommandLineStart = 0;
    if (selected) {
        const CString address = Trimmed(g_pTarvonPellix->m_startRequest.address);
        ShowPointer(false);
        CNetwork* network = Network();
        network->m_sAddress = address;
        network->OpenSession(1);
        WritePrivateProfileString(kMultiplayer, "TCP/IP Address", address.GetString());
        Arm(kJoinInSession, 1);
    }
    m_bInputEnabled = 1;
}

void CScreenConnection::Arm(int mode, int step)
{
    m_pending.m_bArmed = 1;
    m_pending.m_nMode = uint8_t(mode);
    m_pending.m_nStep = uint8_t(step);
    m_pending.m_bRendered = 0;
}

void CScreenConnection::RunPendingAction(int mode, int step)
{
    CNetwork* network = Network();
    if (!network)
        return;
    switch (mode) {
    case kHostSaved:
    case kHostNew:
        if (step == 1)
            HostStep(mode);
        else
            HostLocalPlayer(mode);
        break;
    case kJoinInSession:
        if (network->GetCurrentProviderKind() == CNetwork::kProviderDirect) {
            OnJoinGameButtonClick();
            break;
        }
        // Other providers list their sessions asynchronously; the setting is
        // read as the session layer reads it.
        ReadSetting(kMultiplayer, "AsyncEnumeration", "1");
        Arm(kJoinInSession, 1);
        break;
    case kWaitForSession:
        Arm(network->IsMultiplayer() ? kJoinInSession : kWaitForSession, 1);
        break;
    default:
        break;
    }
}

void CScreenConnection::HostStep(int mode)
{
    if (!Network()->HostSession())
        m_bReleaseRequest = 1;
    Arm(mode, 2);
}

void CScreenConnection::HostLocalPlayer(int mode)
{
    CNetwork* network = Network();
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!network->IsHosting() || !game)
        return;
    if (network->CreateLocalPlayer() != 0) {
        m_bReleaseRequest = 1;
        network->LeaveSession(1);
        return;
    }
    CSessionSettings& settings = game->m_multiplayerSettings;
    settings.ResetPermissions();
    for (int slot = 0; slot < CSessionSettings::kSlotCount; ++slot)
        settings.SetCharacterController(slot, 0, 0, 0);
    settings.SetPlayerListed(int32_t(network->GetLocalPlayerID()), 1, 1);
    if (mode == kHostSaved) {
        if (CScreenLoad* load = app->m_pScreenLoad) {
            load->RefreshForMode(CScreenLoad::kModeLobby);
            SelectEngine(load);
        }
        game->ApplyDefaultPermissions();
        settings.SetLobbyFlag(0);
        settings.SetMultiplayerFromInGame(1);
        app->CheckGUISong();
        return;
    }
    game->NewGame(1, 0);
    int32_t difficulty = 0;
    CGameOptions& options = game->m_options;
    if (g_engineIdentity.engineMode == 2)
        difficulty = options.m_bNightmareMode ? 7
                     : options.m_bStoryMode   ? 1
                                              : options.GetEffectiveDifficulty(0) + 1;
    else
        difficulty = int32_t(GameLuaGetNumber("mulitplayerPreexistingDifficulty", 0));
    options.SetDifficulty(difficulty, 1);
    CResRef area;
    CPoint point;
    if (options.m_nTutorialState) {
        game->m_ruleTables.GetTutorialStartArea(area, point);
        point = game->m_ruleTables.GetStartPointTutorial(0);
        options.m_nTutorialState = 0;
    } else {
        game->m_ruleTables.GetStartArea(area, point);
        point = game->m_ruleTables.GetStartPoint(0);
    }
    settings.SetPartyLocation(CString(area.GetResRefStr()), point.x, point.y);
    game->ApplyDefaultPermissions();
    if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
        lobby->m_nScreenState = 1;
        lobby->NotifySessionState(1);
        SelectEngine(lobby);
    }
    settings.SetMultiplayerFromInGame(1);
    app->CheckGUISong();
}

void CScreenConnection::TakeHostTexts(CString& session, CString& password, CString& player)
{
    session = Trimmed(LuaGlobalText("connectionSessionNameEdit"));
    password = Trimmed(LuaGlobalText("connectionSessionPasswordEdit"));
    player = Trimmed(LuaGlobalText("connectionPlayerNameEdit"));
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_startRequest.password = password;
    WritePrivateProfileString(kMultiplayer, "Player Name", player.GetString());
    WritePrivateProfileString(kMultiplayer, "Session Name", session.GetString());
}

void CScreenConnection::GiveHostTexts(const CString& session, const CString& password, const CString& player)
{
    CNetwork* network = Network();
    const int32_t description = GetDescriptionRef(g_engineIdentity.engineMode);
    network->m_sSessionDescription = description >= 0 ? GameFetchText(uint32_t(description)) : CString();
    network->m_sSessionName = session;
    network->m_bSessionNameSet = 1;
    network->m_sSessionPassword = password;
    network->m_bHasPassword = password.IsEmpty() ? 0 : 1;
    network->SetMaxPlayers(g_pTarvonPellix ? g_pTarvonPellix->m_startRequest.maxPlayers : CNetwork::kMaxPlayers);
    network->SetSessionFlags(CNetwork::kSessionJoinable);
    network->m_sPlayerName = player;
    network->m_bPlayerNameSet = 1;
}

void CScreenConnection::OnNewGameButtonClick()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = Network();
    if (!game || !network)
        return;
    CGameOptions& options = game->m_options;
    int32_t difficulty = -1;
    if (g_engineIdentity.engineMode == 2)
        difficulty = options.m_bNightmareMode ? 7
                     : options.m_bStoryMode   ? 1
                                              : GetPrivateProfileInt("Game Options", "Difficulty Level", 3) + 1;
    options.SetDifficulty(difficulty, 1);
    CString session, password, player;
    TakeHostTexts(session, password, player);
    network->OpenSession(1);
    if (!network->IsSessionOpen())
        return;
    GiveHostTexts(session, password, player);
    Arm(kHostNew, 1);
}

void CScreenConnection::OnLoadGameButtonClick()
{
    CNetwork* network = Network();
    if (!network)
        return;
    CString session, password, player;
    TakeHostTexts(session, password, player);
    if (!network->IsSessionOpen())
        network->OpenSession(1);
    if (!network->IsSessionOpen())
        return;
    GiveHostTexts(session, password, player);
    Arm(kHostSaved, 1);
}

void CScreenConnection::SelectServiceProvider(int32_t protocol)
{
    m_nProviderToConnect = ProviderKindOfProtocol(protocol);
    Refresh();
}

void CScreenConnection::JoinGame()
{
    CNetwork* network = Network();
    if (!network)
        return;
    m_nSelectedSession = -1;
    if (network->GetCurrentProviderKind() == CNetwork::kProviderDirect) {
        lua_State* L = PellixGetLua();
        bool hosting = false;
        if (L) {
            lua_getglobal(L, "connectionIsHosting");
            hosting = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        if (!hosting)
            uiPushMenu(kAddressMenu);
        return;
    }
    network->OpenSession(0);
    Arm(kWaitForSession, 1);
    network->RestartSilenceTimer(0, PellixGetTicks());
}

void CScreenConnection::JoinGameIPAddress(const CString& text)
{
    CNetwork* network = Network();
    if (!network)
        return;
    const CString address = Trimmed(text);
    network->m_sAddress = address;
    network->SelectListedSession(0);
    if (network->GetCurrentProviderKind() == CNetwork::kProviderDirect) {
        if (lua_State* L = PellixGetLua()) {
            lua_getglobal(L, "mp_sessions");
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushvalue(L, -1);
                lua_setglobal(L, "mp_sessions");
            }
            lua_newtable(L);
            lua_pushstring(L, address.GetString());
            lua_setfield(L, -2, "name");
            lua_pushnumber(L, CNetwork::kSessionPort);
            lua_setfield(L, -2, "port");
            lua_pushstring(L, "");
            lua_setfield(L, -2, "password");
            lua_rawseti(L, -2, 0);
            lua_pop(L, 1);
        }
        m_nSelectedSession = 0;
        network->SelectListedSession(0);
    }
    network->OpenSession(0);
    WritePrivateProfileString(kMultiplayer, "TCP/IP Address", address.GetString());
    Arm(kWaitForSession, 1);
}

void CScreenConnection::OnJoinGameButtonClick()
{
    CNetwork* network = Network();
    CVasGame* game = GameGetGame();
    if (!network || !g_pTarvonPellix)
        return;
    if (game)
        game->m_bMissionPack25 = 0;
    CString& sessionPassword = g_pTarvonPellix->m_startRequest.password;
    if (network->SelectListedSession(m_nSelectedSession) && !network->GetListedPassword().IsEmpty())
        sessionPassword = network->GetListedPassword();
    ShowPointer(true);
    if (network->IsPasswordRequired()) {
        if (sessionPassword.IsEmpty()) {
            uiPushMenu(kPasswordMenu);
            return;
        }
        const CString password = Trimmed(LuaGlobalText("connectionPasswordPasswordEdit"));
        const CString player = Trimmed(LuaGlobalText("connectionPlayerNameEdit"));
        CString session;
        if (lua_State* L = PellixGetLua()) {
            lua_getglobal(L, "mp_sessions");
            if (lua_istable(L, -1)) {
                lua_rawgeti(L, -1, int(GameLuaGetNumber("selectedMp", -1)));
                if (lua_istable(L, -1)) {
                    lua_getfield(L, -1, "name");
                    if (lua_type(L, -1) == LUA_TSTRING)
                        session = Trimmed(CString(lua_tostring(L, -1)));
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        sessionPassword = password;
        WritePrivateProfileString(kMultiplayer, "Player Name", player.GetString());
        WritePrivateProfileString(kMultiplayer, "Session Name", session.GetString());
        network->m_sSessionPassword = password;
        network->m_bHasPassword = password.IsEmpty() ? 0 : 1;
        m_nJoinKind = kJoinWithPassword;
    } else {
        network->m_bHasPassword = 0;
        m_nJoinKind = kJoinWithoutPassword;
    }
    m_bJoinInProgress = 1;
    uiPushMenu(kWaitingForServer);
    m_bJoinResultReady = 0;
    m_nJoinFailure = 0;
    m_bJoined = 0;
}

void CScreenConnection::FinishJoin(uint8_t kind)
{
    CNetwork* network = Network();
    uiPopMenu(kWaitingForServer);
    if (!m_bJoined) {
        m_nSelectedSession = -1;
        if (kind == kJoinWithoutPassword)
            m_bReleaseRequest = 1;
        network->LeaveSession(1);
        OnActivate();
        uint32_t text = kProviderFailedText;
        if (m_nJoinFailure == CNetwork::kJoinRejected)
            text = kJoinRejectedText;
        else if (m_nJoinFailure == CNetwork::kJoinRefused && kind == kJoinWithoutPassword)
            text = kJoinRefusedText;
        uiPushInfoPopup(int(text));
        return;
    }
    if (lua_State* L = PellixGetLua()) {
        lua_getglobal(L, "connection");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setglobal(L, "connection");
        }
        lua_newtable(L);
        int row = 0;
        for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
            CString name;
            network->GetStoredPlayerName(slot, name);
            if (name.IsEmpty())
                continue;
            lua_newtable(L);
            lua_pushstring(L, name.GetString());
            lua_setfield(L, -2, "name");
            lua_rawseti(L, -2, ++row);
        }
        lua_setfield(L, -2, "currentPlayers");
        lua_pop(L, 1);
    }
    m_nSelectedSession = -1;
    network->EnumeratePlayers(0);
    SetPlayerName(LuaGlobalText("connectionPlayerNameEdit"));
    if (g_pTarvonPellix && g_pTarvonPellix->m_bCommandLineStart && !g_pTarvonPellix->m_startRequest.playerName.IsEmpty()) {
        SetLuaGlobalText("connectionPlayerNameEdit", g_pTarvonPellix->m_startRequest.playerName);
        g_pTarvonPellix->m_bCommandLineStart = 0;
    }
}

void CScreenConnection::SetPlayerName(const CString& text)
{
    CNetwork* network = Network();
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    if (!network || !game || !app)
        return;
    const CString name = Trimmed(text);
    WritePrivateProfileString(kMultiplayer, "Player Name", name.GetString());
    network->EnumeratePlayers(0);
    network->m_sPlayerName = name;
    network->m_bPlayerNameSet = 1;
    const int32_t code = network->CreateLocalPlayer();
    if (code == 0) {
        CSessionSettings& settings = game->m_multiplayerSettings;
        settings.ResetPermissions();
        settings.m_bWaitingForCharacters = 1;
        settings.SetPlayerListed(int32_t(network->GetLocalPlayerID()), 0, 1);
        game->NewGame(1, 0);
        if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
            lobby->m_nScreenState = 1;
            lobby->NotifySessionState(1);
            SelectEngine(lobby);
        }
        return;
    }
    uint32_t shownText = kNameRefusedText;
    if (code == CNetwork::kJoinFailed) {
        shownText = kProviderFailedText;
        GameLuaSetNumber("CONNECTION_ERROR_MESSAGE", double(shownText));
        OnActivate();
    } else {
        if (code == CNetwork::kNameTaken) {
            shownText = kNameTakenText;
            uiPushMenu(kPlayerNameMenu);
        }
        GameLuaSetNumber("CONNECTION_ERROR_MESSAGE", double(shownText));
    }
    uiPushMenu(kErrorMenu);
}

void CScreenConnection::OnMainCancelButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (CNetwork* network = Network()) {
        network->ClearSessionSelection();
        network->m_bHasPassword = 0;
        network->DeselectServiceProvider();
    }
    if (app && app->m_pScreenStart) {
        app->m_pScreenStart->m_nEngineState = 0;
        SelectEngine(app->m_pScreenStart);
    }
}

void CScreenConnection::ClearSessions()
{
    GameLuaRun("mp_sessions = {}");
    GameLuaRun("mp_shownSessions = {}");
    GameLuaRun("mp_sessions_jid = {}");
}

void CScreenConnection::CancelJoinGame()
{
    CNetwork* network = Network();
    if (lua_State* L = PellixGetLua()) {
        lua_getglobal(L, "connection");
        if (lua_istable(L, -1)) {
            lua_newtable(L);
            lua_setfield(L, -2, "currentPlayers");
        }
        lua_pop(L, 1);
    }
    m_nSelectedSession = -1;
    if (network)
        network->EnumeratePlayers(0);
    m_bReleaseRequest = 1;
    m_bJoinInProgress = 0;
    m_bJoinResultReady = 0;
    OnActivate();
}

bool CScreenConnection::HasServiceProvider() const
{
    const CNetwork* network = Network();
    return network && network->HasServiceProvider();
}

void CScreenConnection::StopConnectingToProvider()
{
    if (CNetwork* network = Network())
        network->DeselectServiceProvider();
    m_nProviderToConnect = -1;
}

bool CScreenConnection::IsValidAddress(const CString& text)
{
    int a = 0, b = 0, c = 0, d = 0, consumed = -1;
    const int read = sscanf(text.GetString(), "%d.%d.%d.%d%n", &a, &b, &c, &d, &consumed);
    return read == 4 && consumed == text.GetLength() && (a | b | c | d) < 256;
}

void CScreenConnection::ShowDisconnectReason(int32_t bShowGeneral)
{
    CGameMessenger* messenger = GameGetMessenger();
    const int32_t reason = messenger && messenger->m_bVersionMismatch ? messenger->m_nMismatchReason : 0;
    if (reason >= 1 && reason <= 4) {
        if (CStringTable* strings = GameGetStringTable()) {
            strings->m_tokens.SetAt("SERVERVERSION", messenger->m_sMismatchHost.GetString());
            strings->m_tokens.SetAt("CLIENTVERSION", messenger->m_sMismatchOwn.GetString());
        }
        uiPushInfoPopup(int(kMismatchTexts[reason - 1]));
        messenger->m_bVersionMismatch = 0;
        messenger->m_nMismatchReason = 0;
        messenger->m_sMismatchHost.Empty();
        messenger->m_sMismatchOwn.Empty();
    } else if (bShowGeneral) {
        uiPushInfoPopup(int(kSessionEndedText));
    }
    ShowPointer(true);
}

void CScreenConnection::OnKeyDown(int32_t count)
{
    if (!m_bInputEnabled)
        return;
    uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys && i < count; ++i) {
        if (keys[i] == SDLK_PRINTSCREEN)
            ScreensRequestScreenshot();
        else if (keys[i] == SDLK_ESCAPE)
            OnMainCancelButtonClick();
    }
}

void CScreenConnection::OnLeftButtonDown(CPoint)
{
    if (m_bInputEnabled)
        ScreensSetPointerPressed(true);
}

void CScreenConnection::OnLeftButtonUp(CPoint)
{
    if (m_bInputEnabled)
        ScreensSetPointerPressed(false);
}

void CScreenConnection::OnRightButtonDown(CPoint)
{
    if (m_bInputEnabled)
        ScreensSetPointerPressed(true);
}

void CScreenConnection::OnRightButtonUp(CPoint)
{
    if (m_bInputEnabled)
        ScreensSetPointerPressed(false);
}
