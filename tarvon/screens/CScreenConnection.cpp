/*
 * Takes a player from choosing a network provider to hosting or joining a session, and then hands
 * over to the lobby or load screen. Buttons and the command line mostly just record a request;
 * OnRender and OnUpdate carry it out in small steps. OnRender releases the session layer, lists
 * providers and polls a join, while OnUpdate connects to the provider, runs the armed action and
 * finishes the join. An armed action waits for one render, so that its waiting menu is on screen
 * first. Names and passwords pass through Lua globals, the settings and the network object, which
 * have to be kept in step.
 */
#include "tarvon/screens/CScreenConnection.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/network/DPSessionTable.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <SDL_keycode.h>
#include <lua.hpp>

#include <cstdio>

namespace {

constexpr const char* kConnectionMultiplayer = "Multiplayer";
// A longer setting is cut to this many characters; the buffer has one more for the terminator.
constexpr int kConnectionSettingLength = 128;
constexpr uint32_t kConnectionProviderFailedText = 0xF00366;
constexpr uint32_t kConnectionNoDirectProviderText = 0xF00462;
constexpr uint32_t kConnectionJoinRejectedText = 0xF00406;
constexpr uint32_t kConnectionJoinRefusedText = 0xF00496;
constexpr uint32_t kConnectionNameTakenText = 0xF00470;
constexpr uint32_t kConnectionNameRefusedText = 0xF00367;
constexpr uint32_t kConnectionSessionEndedText = 0xF004A2;
// Indexed by the mismatch reason less one, so reason 1 takes the first text and reason 4 the last.
constexpr uint32_t kConnectionMismatchTexts[4] = {0xF004D0, 0xF004CF, 0xF004CE, 0xF004CD};

// The network object is a member of the application, so a non-null result also proves that
// g_pTarvonPellix is set. Several methods below rely on that.
CNetwork* ConnectionNetwork()
{
    return g_pTarvonPellix ? &g_pTarvonPellix->m_network : nullptr;
}

CString ConnectionReadSetting(const char* section, const char* key, const char* fallback)
{
    char buffer[kConnectionSettingLength + 1] = {};
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer);
    return CString(buffer);
}

// A Lua global as text (numbers too), empty when it is neither.
CString ConnectionLuaGlobalText(const char* name)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return CString();
    lua_getglobal(L, name);
    const int type = lua_type(L, -1);
    // lua_tostring turns a number into a string in place, but on the pushed copy, so the global
    // keeps its type. The text is taken before the pop, after which Lua may free it.
    CString text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

void ConnectionSetLuaGlobalText(const char* name, const CString& text)
{
    if (lua_State* L = PellixGetLua()) {
        // Passed as a value and not built into a Lua statement, so quotes in a player's name do no
        // harm.
        lua_pushstring(L, text.GetString());
        lua_setglobal(L, name);
    }
}

// Works on its own copy; the caller's text keeps its blanks.
CString ConnectionTrimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The display's pointer-visible flag and the game pointer's with it (the
// pointer's update would otherwise show it again).
void ConnectionShowPointer(bool shown)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bShown = shown ? 1 : 0;
    CAppDisplay* display = g_pTarvonPellix ? g_pTarvonPellix->GetDisplay() : nullptr;
    if (display)
        display->m_vid.m_nPointerShown = shown ? 1 : 0;
}

// Dropping the provider closes the session layer; a session joined through
// it is left with it, or the machine would stay a member of a session no
// screen shows.
void ConnectionDropProvider(CNetwork& network)
{
    if (network.IsMultiplayer())
        network.LeaveSession(1);
    network.UnselectServiceProvider();
}

// Maps the protocol number of the menus and of the "Last Protocol Used" setting to the network's
// provider kind. Any number but 1, 2 and 3 gives 0.
int32_t ConnectionProviderKindOfProtocol(int32_t protocol)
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
    // Keys and buttons stay off while a command line start is pending; the command line steps in
    // OnUpdate turn them on again.
    m_bInputEnabled = g_pTarvonPellix && g_pTarvonPellix->m_bCommandLineStart ? 0 : 1;
    m_nRememberedProtocol = 0;
    // Counted down by OnRender: the first render takes it to 1, the second lists the providers and
    // takes it to 0, and OnUpdate then acts once and sets -1.
    m_nProviderCountdown = 2;
    m_bReleaseRequest = 1;
}

// Leaves m_bReleaseRequest alone on purpose of order: FinishJoin and CancelJoinGame set it and
// then call OnActivate, and the release must still happen at the next render.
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

// Builds the version text that the network object carries for this game. With V for the short
// version, mode 0 with campaign ABC and a filled campaign table gives "KQYT-ABC-V+". The arena
// flag is tested before the expansion flag or the campaign. An unknown mode returns false and
// leaves out untouched, so WriteSessionIdentity keeps the version it had.
bool CScreenConnection::BuildVersionString(int32_t engineMode, CString& out)
{
    const CVasGame* game = GameGetGame();
    const bool expansion = game && game->m_bMissionPack25;
    const bool arena = game && game->m_bMissionPackQES;
    const char* version = CPellix::GetShortVersionString();
    // Used by mode 0 alone; the other modes format without it.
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

// Gives the string reference of the session's description, or -1 for a mode without one, which
// GiveHostTexts turns into an empty description.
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
    CNetwork* network = ConnectionNetwork();
    if (!network)
        return;
    for (int i = 0; i < CNetwork::kGuidSize; ++i)
        network->m_applicationGuid[i] = CNetwork::kApplicationGuid[i];
    network->m_bGuidSet = 1;
    CString version;
    if (BuildVersionString(g_engineIdentity.engineMode, version))
        network->m_sGameVersion = version;
}

// Empties the session lists and fills the name fields from the settings. Only empty fields are
// filled, so a name the player has typed survives the repeated calls.
void CScreenConnection::Refresh()
{
    ClearSessions();
    // A countdown still at 2 means that no render has counted yet. The pointer is hidden here
    // once, and OnUpdate shows it again when the countdown ends.
    if (m_nProviderCountdown == 2 && !m_bPointerHiddenOnce) {
        ConnectionShowPointer(false);
        m_bPointerHiddenOnce = 1;
    }
    CNetwork* network = ConnectionNetwork();
    if (ConnectionLuaGlobalText("connectionPlayerNameEdit").IsEmpty()) {
        const CString name = ConnectionReadSetting(kConnectionMultiplayer, "Player Name", "");
        if (network) {
            // The network takes the stored name together with the field, so both start out equal.
            network->m_sPlayerName = name;
            network->m_bPlayerNameSet = 1;
        }
        ConnectionSetLuaGlobalText("connectionPlayerNameEdit", name);
    }
    if (ConnectionLuaGlobalText("connectionSessionNameEdit").IsEmpty())
        ConnectionSetLuaGlobalText("connectionSessionNameEdit", ConnectionReadSetting(kConnectionMultiplayer, "Session Name", ""));
    WriteSessionIdentity();
}

// Starts the screen from scratch, also when it is already showing after a failed join. The failure
// code and any armed action are lost here, so a caller that needs them reads them first.
void CScreenConnection::OnActivate()
{
    ResetState();
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    Refresh();
    if (CNetwork* network = ConnectionNetwork()) {
        // This drops the provider but leaves no session. Callers that restart after joining one
        // have to leave it beforehand, as FinishJoin, SetPlayerName and CancelJoinGame do.
        network->UnselectServiceProvider();
        network->ClearSelectedSession();
    }
    // Set after ResetState, which would put it back to -1. It is a first choice:
    // RestoreLastProtocol or the command line replaces it once the countdown has ended.
    m_nProviderToConnect = CNetwork::kProviderLobby;
    Refresh();
    // Activated anew in place (a failed join, a refused name) the menus
    // are already open.
    if (!uiIsMenuOnStack(kMenu))
        uiPushMenu(kMenu);
    if (!uiIsMenuOnStack(kWaitingForProvider))
        uiPushMenu(kWaitingForProvider);
}

// A command line start may have left input off, so it is turned on for the next visit.
void CScreenConnection::OnDeactivate()
{
    uiResetInputState();
    m_bInputEnabled = 1;
    uiPopMenu(kMenu);
    // The waiting menus are this screen's own: left open they would cover
    // the next screen, and a join left running would finish on it.
    uiPopMenu(kWaitingForProvider);
    uiPopMenu(kWaitingForServer);
    m_bJoinInProgress = 0;
    m_bJoinResultReady = 0;
}

// The order matters: a requested release comes before any new network work, and the first render
// after Arm stops early, leaving join and countdown to the next one.
void CScreenConnection::OnRender()
{
    CNetwork* network = ConnectionNetwork();
    if (m_bReleaseRequest) {
        m_bReleaseRequest = 0;
        if (network)
            network->ReleaseSessionLayer();
    }
    // Marks the armed action as drawn. OnUpdate does not run it before this, so the waiting menu
    // is visible while a slow network call holds up the program.
    if (m_pending.m_bArmed && !m_pending.m_bRendered) {
        m_pending.m_bRendered = 1;
        return;
    }
    if (m_bJoinInProgress && !m_bJoinResultReady && network) {
        int32_t reason = 0;
        // Asked again at each render while the answer is pending. Any other outcome is stored and
        // the asking stops until OnUpdate has handled it.
        const bool joined = network->JoinSession(&reason);
        if (joined || reason != CNetwork::kJoinPending) {
            m_nJoinFailure = joined ? 0 : reason;
            m_bJoined = joined ? 1 : 0;
            m_bJoinResultReady = 1;
        }
    }
    // Providers are listed on the second render, when the screen has already been drawn once.
    if (m_nProviderCountdown > 0) {
        if (m_nProviderCountdown == 1 && network)
            network->EnumerateServiceProviders();
        --m_nProviderCountdown;
    }
}

void CScreenConnection::OnUpdate()
{
    if (m_nProviderCountdown == 0) {
        // -1 makes this block run once per activation; 0 would start the command line or the last
        // protocol again at each update.
        m_nProviderCountdown = -1;
        ConnectionShowPointer(true);
        // Null only without an application, and then the first branch below is taken before the
        // pointer is used.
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
        // Both flags are cleared before FinishJoin, which may activate the screen anew or switch
        // to another one.
        m_bJoinResultReady = 0;
        m_bJoinInProgress = 0;
        FinishJoin(m_nJoinKind);
    }
    if (m_pending.m_bArmed && m_pending.m_bRendered) {
        // Copied and disarmed before it runs, because the action may arm its successor, as
        // HostStep does. Clearing afterwards would wipe that out.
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

// Called at each update while a provider is wanted. It selects the provider of that kind again
// each time and counts the tries, then either goes on to JoinGame or gives up with a message.
// Setting m_nProviderToConnect to -1 ends both the loop and the later calls.
void CScreenConnection::ConnectToProvider()
{
    CNetwork* network = ConnectionNetwork();
    if (!network)
        return;
    for (int index = 0; index < network->GetProviderCount() && m_nProviderToConnect != -1; ++index) {
        int32_t kind = 0;
        if (!network->GetProviderConnectionKind(index, &kind) || kind != m_nProviderToConnect)
            continue;
        network->SelectServiceProvider(index);
        // Holds the number of tries before this one, so the first try compares as 0. ResetState
        // starts the count again.
        const int before = m_nConnectAttempts++;
        if (network->IsProviderReady()) {
            // A provider that reports ready is not used at once: it must have been tried
            // kProviderSettleFrames times before. Until then the waiting menu stays.
            if (before >= kProviderSettleFrames) {
                char number[16];
                snprintf(number, sizeof number, "%d", int(m_nRememberedProtocol));
                WritePrivateProfileString(kConnectionMultiplayer, "Last Protocol Used", number);
                uiPopMenu(kWaitingForProvider);
                // Cleared before JoinGame, so that the next update does not connect a second time.
                m_nProviderToConnect = -1;
                JoinGame();
            }
        } else if (before == kProviderGiveUpFrames) {
            network->UnselectServiceProvider();
            uiPushInfoPopup(int(kConnectionProviderFailedText));
            uiPopMenu(kWaitingForProvider);
            m_nProviderToConnect = -1;
        }
    }
}

// Only a stored value beginning with '2' brings back the direct provider. Everything else, an
// empty setting or "3" included, falls back to protocol 1, the lobby.
void CScreenConnection::RestoreLastProtocol()
{
    m_nRememberedProtocol = 1;
    const CString last = ConnectionReadSetting(kConnectionMultiplayer, "Last Protocol Used", "");
    if (!last.IsEmpty() && last[0] == '2') {
        m_nRememberedProtocol = 2;
        m_nProviderToConnect = CNetwork::kProviderDirect;
        return;
    }
    m_nProviderToConnect = ConnectionProviderKindOfProtocol(m_nRememberedProtocol);
}

// Takes the first provider of the direct kind. On failure it shows a message, returns false and
// leaves the current selection and the wait as they were.
bool CScreenConnection::SelectDirectProvider()
{
    CNetwork* network = ConnectionNetwork();
    int found = -1;
    for (int index = 0; network && index < network->GetProviderCount() && found < 0; ++index) {
        int32_t kind = 0;
        if (network->GetProviderConnectionKind(index, &kind) && kind == CNetwork::kProviderDirect)
            found = index;
    }
    // Also reached without a network object, since the loop then finds nothing; past this point
    // the pointer is known to be valid.
    if (found < 0) {
        uiPushInfoPopup(int(kConnectionNoDirectProviderText));
        return false;
    }
    network->SelectServiceProvider(found);
    m_nRememberedProtocol = 2;
    WritePrivateProfileString(kConnectionMultiplayer, "Last Protocol Used", "2");
    // The wait for the online lobby that the screen began with ends: its
    // next attempt would choose the lobby's provider in place of this one.
    m_nProviderToConnect = -1;
    uiPopMenu(kWaitingForProvider);
    return true;
}

// Brings the player as far as the menu for creating a session; the session itself is opened by the
// buttons there.
void CScreenConnection::CommandLineHost()
{
    const PellixStartRequest& request = g_pTarvonPellix->m_startRequest;
    if (request.location)
        WritePrivateProfileString("LobbyNet", "Location", request.locationText.GetString());
    if (SelectDirectProvider())
        uiPushMenu(kCreateMenu);
    // Done whether or not a provider was found, or the screen would stay deaf to keys after the
    // message.
    g_pTarvonPellix->m_bCommandLineStart = 0;
    m_bInputEnabled = 1;
}

void CScreenConnection::CommandLineConnect()
{
    const bool selected = SelectDirectProvider();
    g_pTarvonPellix->m_bCommandLineStart = 0;
    if (selected) {
        // Joined as a typed address is: the direct entry names it, the
        // session layer connects to it, and the join follows once the
        // provider is connected (opened as a host, and without the entry
        // selected, the session layer would join nothing).
        ConnectionShowPointer(false);
        JoinGameIPAddress(g_pTarvonPellix->m_startRequest.address);
    }
    m_bInputEnabled = 1;
}

// There is room for one action: arming replaces one that is still waiting. The cleared render flag
// holds it back until OnRender has passed once.
void CScreenConnection::Arm(int mode, int step)
{
    m_pending.m_bArmed = 1;
    m_pending.m_nMode = uint8_t(mode);
    m_pending.m_nStep = uint8_t(step);
    m_pending.m_bRendered = 0;
}

void CScreenConnection::KeepWaiting(int mode)
{
    // The waiting menu was drawn when the wait began: a wait that goes on
    // needs no render first. Re-armed as new, it would make every render
    // stop before the join step, and a join started from a listed session
    // meanwhile would never be asked for its answer.
    Arm(mode, 1);
    // Has to follow Arm, which clears the flag.
    m_pending.m_bRendered = 1;
}

// Hosting takes two steps, HostStep and then HostLocalPlayer. Joining goes from kWaitForSession,
// repeated until the network is in a session, to kJoinInSession, which joins at once with the
// direct provider and otherwise goes on waiting for a listed session to be chosen.
void CScreenConnection::RunPendingAction(int mode, int step)
{
    CNetwork* network = ConnectionNetwork();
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
        ConnectionReadSetting(kConnectionMultiplayer, "AsyncEnumeration", "1");
        // The wait lasts until a join, a cancel or a new activation ends it; nothing in this mode
        // moves on by itself.
        KeepWaiting(kJoinInSession);
        break;
    case kWaitForSession:
        // The provider connected for joining puts the network object into
        // a session (its pump); the join itself is the next mode's.
        KeepWaiting(network->IsMultiplayer() ? kJoinInSession : kWaitForSession);
        break;
    default:
        break;
    }
}

// The second step is armed even when hosting failed. HostLocalPlayer then finds that the network
// is not hosting and returns, while the next render releases the session layer.
void CScreenConnection::HostStep(int mode)
{
    if (!ConnectionNetwork()->HostSession())
        m_bReleaseRequest = 1;
    Arm(mode, 2);
}

// Creates the host's own player, resets the session settings and opens the next screen: the load
// screen for a saved game, the lobby for a new one.
void CScreenConnection::HostLocalPlayer(int mode)
{
    CNetwork* network = ConnectionNetwork();
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!network->IsHosting() || !game)
        return;
    int32_t reason = CNetwork::kNoConnection;
    // Without a player the session is of no use: it is left here, and the session layer is
    // released at the next render.
    if (!network->CreateLocalPlayer(&reason)) {
        m_bReleaseRequest = 1;
        network->LeaveSession(1);
        return;
    }
    CSessionSettings& settings = game->m_multiplayerSettings;
    settings.ResetPermissions();
    // Every slot is reset before the host is listed, so no controller from an earlier session
    // remains.
    for (int slot = 0; slot < CSessionSettings::kSlotCount; ++slot)
        settings.SetCharacterController(slot, 0, 0, 0);
    settings.SetPlayerListed(int32_t(network->GetLocalPlayerID()), 1, 1);
    // A saved game brings its own area and difficulty, so this branch skips the new game setup
    // below and returns.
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
    // Mode 2 takes the difficulty from the game's options. The other modes take the number the
    // menus left in a Lua global, or 0 if there is none.
    if (g_engineIdentity.engineMode == 2)
        difficulty = options.GetModeSelection(options.GetEffectiveDifficulty(0) + 1);
    else
        difficulty = BindToInt32(GameLuaGetNumber("mulitplayerPreexistingDifficulty", 0));
    options.SetDifficulty(difficulty, 1);
    CResRef area;
    CPoint point;
    // The game's tutorial flag (the area entry reads it the same way).
    if (game->m_bMissionPack) {
        game->m_ruleTables.GetTutorialStartArea(area, point);
        // Replaces the point the call above filled in; from that call just the area is kept.
        point = game->m_ruleTables.GetStartPointTutorial(0);
        // Cleared once used, so a later new game starts in the ordinary area unless the flag is
        // set again.
        game->m_bMissionPack = 0;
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

// Reads the three fields without their outer blanks and remembers them. Player and session name go
// to the settings; the password is kept in the start request and is not written there.
void CScreenConnection::TakeHostTexts(CString& session, CString& password, CString& player)
{
    session = ConnectionTrimmed(ConnectionLuaGlobalText("connectionSessionNameEdit"));
    password = ConnectionTrimmed(ConnectionLuaGlobalText("connectionSessionPasswordEdit"));
    player = ConnectionTrimmed(ConnectionLuaGlobalText("connectionPlayerNameEdit"));
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_startRequest.password = password;
    WritePrivateProfileString(kConnectionMultiplayer, "Player Name", player.GetString());
    WritePrivateProfileString(kConnectionMultiplayer, "Session Name", session.GetString());
}

// Copies the texts to the network object, which HostSession then works with. Both callers have
// checked the network and opened the session before, and arm the hosting step after.
void CScreenConnection::GiveHostTexts(const CString& session, const CString& password, const CString& player)
{
    CNetwork* network = ConnectionNetwork();
    const int32_t description = GetDescriptionRef(g_engineIdentity.engineMode);
    // The reference is signed so that -1 can mean no text; the cast to unsigned is made after that
    // test.
    network->m_sSessionDescription = description >= 0 ? GameFetchText(uint32_t(description)) : CString();
    network->m_sSessionName = session;
    network->m_bSessionNameSet = 1;
    network->m_sSessionPassword = password;
    // The flag follows the trimmed text, so a password of blanks counts as none.
    network->m_bHasPassword = password.IsEmpty() ? 0 : 1;
    network->SetMaxPlayers(g_pTarvonPellix ? g_pTarvonPellix->m_startRequest.maxPlayers : CNetwork::kMaxPlayers);
    network->SetHostFlags(CNetwork::kSessionHostFlag);
    network->m_sPlayerName = player;
    network->m_bPlayerNameSet = 1;
}

// Opens the session and arms the hosting of a new game. The typed texts are saved before the
// session is opened, so they are remembered even if that fails.
void CScreenConnection::OnNewGameButtonClick()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = ConnectionNetwork();
    if (!game || !network)
        return;
    CGameOptions& options = game->m_options;
    int32_t difficulty = -1;
    // Other modes pass -1 here and get their difficulty in HostLocalPlayer, from the Lua global.
    if (g_engineIdentity.engineMode == 2)
        difficulty = options.GetModeSelection(GetPrivateProfileInt("Game Options", "Difficulty Level", 3) + 1);
    options.SetDifficulty(difficulty, 1);
    CString session, password, player;
    TakeHostTexts(session, password, player);
    network->OpenSession(1);
    if (!network->IsSessionOpen())
        return;
    GiveHostTexts(session, password, player);
    Arm(kHostNew, 1);
}

// Like the new game button, but a session that is already open is kept, and the difficulty is not
// touched.
void CScreenConnection::OnLoadGameButtonClick()
{
    CNetwork* network = ConnectionNetwork();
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

// Records the wanted kind and no more; ConnectToProvider does the selecting from the next update
// on.
void CScreenConnection::SelectServiceProvider(int32_t protocol)
{
    m_nProviderToConnect = ConnectionProviderKindOfProtocol(protocol);
    Refresh();
}

// Goes on once a provider is ready. The direct provider needs an address, so its menu opens and
// nothing is armed; JoinGameIPAddress continues from there. Other providers open the session as a
// client and wait.
void CScreenConnection::JoinGame()
{
    CNetwork* network = ConnectionNetwork();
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
        // A player who is hosting has no address to give, so the menu is left out. Without Lua the
        // player counts as joining.
        if (!hosting)
            uiPushMenu(kAddressMenu);
        return;
    }
    network->OpenSession(0);
    Arm(kWaitForSession, 1);
    network->RestartSilenceTimer(0, PellixGetRealTicks());
}

// Turns a typed address into the one listed session, so that the rest of the join works as it does
// for a session picked from a list.
void CScreenConnection::JoinGameIPAddress(const CString& text)
{
    CNetwork* network = ConnectionNetwork();
    if (!network)
        return;
    const CString address = ConnectionTrimmed(text);
    network->m_sAddress = address;
    network->SelectListedSession(0);
    if (network->GetCurrentProviderKind() == CNetwork::kProviderDirect) {
        if (lua_State* L = PellixGetLua()) {
            lua_getglobal(L, "mp_sessions");
            // A missing list is created. The extra copy is pushed because lua_setglobal removes
            // one, and the table is needed again below.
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
            // Stored at index 0, which matches m_nSelectedSession below and lies outside the
            // entries that Lua counts from 1. The call removes the entry from the stack, and the
            // pop after it removes the list.
            lua_rawseti(L, -2, 0);
            lua_pop(L, 1);
        }
        m_nSelectedSession = 0;
        // Selected a second time because the entry was written after the first call.
        network->SelectListedSession(0);
    }
    network->OpenSession(0);
    WritePrivateProfileString(kConnectionMultiplayer, "TCP/IP Address", address.GetString());
    // Once the network is in a session, RunPendingAction moves to the joining mode, which for the
    // direct provider calls OnJoinGameButtonClick.
    Arm(kWaitForSession, 1);
}

// Prepares the join and raises its flags; the joining itself is done by OnRender, and the result
// is handled by FinishJoin.
void CScreenConnection::OnJoinGameButtonClick()
{
    CNetwork* network = ConnectionNetwork();
    CVasGame* game = GameGetGame();
    if (!network || !g_pTarvonPellix)
        return;
    if (game)
        game->m_bMissionPack25 = 0;
    // A reference to the application's own password: assigning to it below changes what later
    // joins see, and so may the selection.
    CString& sessionPassword = g_pTarvonPellix->m_startRequest.password;
    // The entry's password, when it has one, becomes the application's (a
    // password known before stays otherwise). A
    // session the list does not hold selects none: the flags and password
    // of one chosen before must not carry over to its join.
    const CString known = sessionPassword;
    if (!network->SelectListedSession(m_nSelectedSession))
        network->ClearSelectedSession();
    else if (sessionPassword.IsEmpty())
        sessionPassword = known;
    ConnectionShowPointer(true);
    if (network->IsSessionPasswordProtected()) {
        // Nothing has been started at this point. The player is asked for the password, and the
        // join needs a new call to this method.
        if (sessionPassword.IsEmpty()) {
            uiPushMenu(kPasswordMenu);
            return;
        }
        const CString password = ConnectionTrimmed(ConnectionLuaGlobalText("connectionPasswordPasswordEdit"));
        const CString player = ConnectionTrimmed(ConnectionLuaGlobalText("connectionPlayerNameEdit"));
        CString session;
        if (lua_State* L = PellixGetLua()) {
            lua_getglobal(L, "mp_sessions");
            if (lua_istable(L, -1)) {
                // Without a selection the index is -1, which finds no entry; the session name then
                // stays empty. The nested checks pop just what they pushed.
                lua_rawgeti(L, -1, BindToInt32(GameLuaGetNumber("selectedMp", -1)));
                if (lua_istable(L, -1)) {
                    lua_getfield(L, -1, "name");
                    if (lua_type(L, -1) == LUA_TSTRING)
                        session = ConnectionTrimmed(CString(lua_tostring(L, -1)));
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        sessionPassword = password;
        WritePrivateProfileString(kConnectionMultiplayer, "Player Name", player.GetString());
        WritePrivateProfileString(kConnectionMultiplayer, "Session Name", session.GetString());
        network->m_sSessionPassword = password;
        network->m_bHasPassword = password.IsEmpty() ? 0 : 1;
        // The join request carries the entry's password: the one typed.
        DPSessionSetText(network->GetSelectedSession(), "password", password.GetString());
        // Kept for FinishJoin, whose cleanup and message after a failure depend on whether a
        // password was used.
        m_nJoinKind = kJoinWithPassword;
    } else {
        network->m_bHasPassword = 0;
        m_nJoinKind = kJoinWithoutPassword;
    }
    // From the next render on, OnRender asks for the result. The old result is cleared below, so
    // it cannot be taken for the new one.
    m_bJoinInProgress = 1;
    uiPushMenu(kWaitingForServer);
    m_bJoinResultReady = 0;
    m_nJoinFailure = 0;
    m_bJoined = 0;
}

// Runs once per finished join. A failure leaves the session, restarts the screen and shows a
// message on top; a success publishes the players' names to the menus and goes on to create the
// local player.
void CScreenConnection::FinishJoin(uint8_t kind)
{
    CNetwork* network = ConnectionNetwork();
    uiPopMenu(kWaitingForServer);
    if (!m_bJoined) {
        m_nSelectedSession = -1;
        // The request outlives the restart below, because ResetState does not clear it.
        if (kind == kJoinWithoutPassword)
            m_bReleaseRequest = 1;
        network->LeaveSession(1);
        uint32_t text = kConnectionProviderFailedText;
        if (m_nJoinFailure == CNetwork::kJoinRejected)
            text = kConnectionJoinRejectedText;
        else if (m_nJoinFailure == CNetwork::kJoinRefused && kind == kJoinWithoutPassword)
            text = kConnectionJoinRefusedText;
        // Activation clears the failure code, so the text is chosen first.
        OnActivate();
        uiPushInfoPopup(int(text));
        return;
    }
    if (lua_State* L = PellixGetLua()) {
        lua_getglobal(L, "connection");
        // The menus' table is created when missing, so that the player list has somewhere to go.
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
            // Rows count the names and not the slots: players in slots 0 and 3 become rows 1 and
            // 2, without a gap that would end a Lua walk early.
            lua_rawseti(L, -2, ++row);
        }
        lua_setfield(L, -2, "currentPlayers");
        lua_pop(L, 1);
    }
    m_nSelectedSession = -1;
    network->EnumeratePlayers(0);
    SetPlayerName(ConnectionLuaGlobalText("connectionPlayerNameEdit"));
    if (g_pTarvonPellix && g_pTarvonPellix->m_bCommandLineStart && !g_pTarvonPellix->m_startRequest.playerName.IsEmpty()) {
        ConnectionSetLuaGlobalText("connectionPlayerNameEdit", g_pTarvonPellix->m_startRequest.playerName);
        g_pTarvonPellix->m_bCommandLineStart = 0;
    }
}

// Saves the name and tries to enter the session with it. Success starts a game and opens the
// lobby. A taken name reopens the name menu, a failed connection starts the screen over, and any
// other code just shows the refusal.
void CScreenConnection::SetPlayerName(const CString& text)
{
    CNetwork* network = ConnectionNetwork();
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;
    if (!network || !game || !app)
        return;
    const CString name = ConnectionTrimmed(text);
    WritePrivateProfileString(kConnectionMultiplayer, "Player Name", name.GetString());
    network->EnumeratePlayers(0);
    network->m_sPlayerName = name;
    network->m_bPlayerNameSet = 1;
    int32_t code = CNetwork::kNoConnection;
    if (network->CreateLocalPlayer(&code)) {
        CSessionSettings& settings = game->m_multiplayerSettings;
        settings.ResetPermissions();
        settings.m_bWaitingForCharacters = 1;
        // The second argument is 0 here, where the host passes 1 for its own player.
        settings.SetPlayerListed(int32_t(network->GetLocalPlayerID()), 0, 1);
        game->NewGame(1, 0);
        if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
            lobby->m_nScreenState = 1;
            lobby->NotifySessionState(1);
            SelectEngine(lobby);
        }
        return;
    }
    uint32_t shownText = kConnectionNameRefusedText;
    if (code == CNetwork::kJoinFailed) {
        shownText = kConnectionProviderFailedText;
        // The error menu gets the text's number through this global; Lua numbers are doubles,
        // which hold any 32-bit value exactly.
        GameLuaSetNumber("CONNECTION_ERROR_MESSAGE", double(shownText));
        // Starting over drops the provider; the session joined through it
        // goes with it.
        ConnectionDropProvider(*network);
        OnActivate();
    } else {
        if (code == CNetwork::kNameTaken) {
            shownText = kConnectionNameTakenText;
            // The name menu goes in first, so the error menu pushed at the end lies over it, and
            // closing the error leads back to the name.
            uiPushMenu(kPlayerNameMenu);
        }
        GameLuaSetNumber("CONNECTION_ERROR_MESSAGE", double(shownText));
    }
    // Pushed after OnActivate as well, whose own menus would otherwise cover it.
    uiPushMenu(kErrorMenu);
}

// Leaves the screen for the start screen, and is also what Escape does. Selection and password
// flag are cleared before the provider goes, so that a later visit does not inherit them.
void CScreenConnection::OnMainCancelButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (CNetwork* network = ConnectionNetwork()) {
        network->ClearSelectedSession();
        network->m_bHasPassword = 0;
        ConnectionDropProvider(*network);
    }
    if (app && app->m_pScreenStart) {
        app->m_pScreenStart->m_nEngineState = 0;
        SelectEngine(app->m_pScreenStart);
    }
}

// New tables replace the old ones, which also removes the entry at index 0 that a typed address
// leaves behind.
void CScreenConnection::ClearSessions()
{
    GameLuaRun("mp_sessions = {}");
    GameLuaRun("mp_shownSessions = {}");
    GameLuaRun("mp_sessions_jid = {}");
}

// Gives up a join and starts the screen again. The player list shown by the menus is emptied, the
// provider and its session are dropped, and the session layer is released at the next render.
void CScreenConnection::CancelJoinGame()
{
    CNetwork* network = ConnectionNetwork();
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
    // Stopped before the session is dropped, so that no render asks for the answer of a join that
    // is gone.
    m_bJoinInProgress = 0;
    m_bJoinResultReady = 0;
    // Must come before OnActivate, which would drop the provider without leaving the session.
    if (network)
        ConnectionDropProvider(*network);
    OnActivate();
}

bool CScreenConnection::HasServiceProvider() const
{
    CNetwork* network = ConnectionNetwork();
    return network && network->IsProviderReady();
}

void CScreenConnection::StopConnectingToProvider()
{
    if (CNetwork* network = ConnectionNetwork())
        ConnectionDropProvider(*network);
    // Ends the tries made by OnUpdate; without it the next update would select the provider again.
    m_nProviderToConnect = -1;
}

// Accepts four numbers from 0 to 255 with dots between them and nothing after them.
bool CScreenConnection::IsValidAddress(const CString& text)
{
    int a = 0, b = 0, c = 0, d = 0, consumed = -1;
    // %n stores how many characters were read, and does so only if all four numbers matched;
    // otherwise consumed stays -1. Text after the last number makes it smaller than the length.
    // The four numbers are joined bit by bit, so one test covers them all: 300 has the bit for 256
    // set and lifts the result past 255.
    const int read = sscanf(text.GetString(), "%d.%d.%d.%d%n", &a, &b, &c, &d, &consumed);
    // Compared unsigned: a negative number has high bits set.
    return read == 4 && consumed == text.GetLength() && unsigned(a | b | c | d) < 256u;
}

// Explains why a session ended. A version mismatch with a known reason goes before the general
// text, which is shown only if the caller asks for it.
void CScreenConnection::ShowDisconnectReason(int32_t bShowGeneral)
{
    CGameMessenger* messenger = GameGetMessenger();
    const int32_t reason = messenger && messenger->m_bVersionMismatch ? messenger->m_nMismatchReason : 0;
    if (reason >= 1 && reason <= 4) {
        if (CStringTable* strings = GameGetStringTable()) {
            // Both tokens are set before the popup is pushed, so that its text can name the two
            // versions.
            strings->m_tokens.SetAt("SERVERVERSION", messenger->m_sMismatchHost.GetString());
            strings->m_tokens.SetAt("CLIENTVERSION", messenger->m_sMismatchOwn.GetString());
        }
        uiPushInfoPopup(int(kConnectionMismatchTexts[reason - 1]));
        // Cleared after showing, so that the next disconnection is not blamed on this mismatch.
        messenger->m_bVersionMismatch = 0;
        messenger->m_nMismatchReason = 0;
        messenger->m_sMismatchHost.Empty();
        messenger->m_sMismatchOwn.Empty();
    } else if (bShowGeneral) {
        uiPushInfoPopup(int(kConnectionSessionEndedText));
    }
    ConnectionShowPointer(true);
}

// Ignores all keys while input is off, so Escape cannot break into a command line start.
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
    // Left and right button share one pressed state, so to the menus they look the same.
    if (m_bInputEnabled)
        ScreensSetPointerPressed(true);
}

void CScreenConnection::OnLeftButtonUp(CPoint)
{
    // With input off a release is ignored just like a press.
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
