// The network object's session side: the providers listed and chosen, the
// session selected from the menus' list mp_sessions, hosted (listed there
// one past its length), joined step by step and closed, the local player
// created, and the session kept in step with the session layer's players.
#include "tarvon/network/CNetwork.h"

#include "pellix/app/CPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformDevice.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/network/DPSessionTable.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

// One row per provider kind this object accepts: the session layer's kind, the label shown for it,
// and the connection kind reported to callers.
struct ProviderEntry {
    int32_t kind;
    const char* label;
    int32_t connectionKind;
};
constexpr ProviderEntry kProviders[] = {
    {DP_PROVIDER_DIRECT, "TCP/IP", CNetwork::kProviderDirect},
    {DP_PROVIDER_LOBBY, "DRAVIK", CNetwork::kProviderLobby},
    {DP_PROVIDER_GAME_SERVICE, "GAMEKIT", CNetwork::kProviderGameService},
};

// Returns a pointer into the static table, or null for a kind without a row; both callers treat
// null as "not supported".
const ProviderEntry* ProviderOfKind(int32_t kind)
{
    for (const ProviderEntry& entry : kProviders)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

// A host's Open never waits; the bound only guards against a provider
// that would keep it pending.
constexpr int kMaxHostSteps = 1000;

} // namespace

// Runs as the callback of EnumerateServiceProviders, which passes the CNetwork as user. Kinds
// without a row are skipped without leaving a gap, so the two arrays stay parallel and an index
// below m_nProviderCount is valid in both.
void CNetwork::OnProviderEnumerated(int32_t kind, const char*, const char*, void* user)
{
    auto* network = static_cast<CNetwork*>(user);
    const ProviderEntry* entry = ProviderOfKind(kind);
    if (entry == nullptr || network->m_nProviderCount >= kMaxProviders)
        return;
    network->m_providerLabels[network->m_nProviderCount] = entry->label;
    network->m_providerKinds[network->m_nProviderCount] = kind;
    ++network->m_nProviderCount;
}

bool CNetwork::EnumerateServiceProviders()
{
    m_bProvidersListed = 1;
    // The former choice goes along with the list, since its index could name another provider in
    // the new one. The count must be 0 before EnumProviders, because the callback appends at it.
    m_bProviderChosen = 0;
    m_nProviderIndex = -1;
    m_nProviderCount = 0;
    m_cDPWrapper.EnumProviders(&CNetwork::OnProviderEnumerated, this);
    return true;
}

// Translates a list index to a connection kind. A bad index or an unknown kind writes 0 and
// returns false, so the result has to be tested before the 0 is believed.
bool CNetwork::GetProviderConnectionKind(int index, int32_t* kind) const
{
    const ProviderEntry* entry =
        index >= 0 && index < m_nProviderCount ? ProviderOfKind(m_providerKinds[index]) : nullptr;
    *kind = entry ? entry->connectionKind : 0;
    return entry != nullptr;
}

// Gives -1 while no provider is chosen.
int32_t CNetwork::GetCurrentProviderKind() const
{
    int32_t kind = 0;
    return m_bProviderChosen && GetProviderConnectionKind(m_nProviderIndex, &kind) ? kind : -1;
}

bool CNetwork::SelectServiceProvider(int index)
{
    if (index < 0 || !m_bProvidersListed || index >= m_nProviderCount)
        return false;
    m_nProviderIndex = index;
    m_bProviderChosen = 1;
    char statement[48];
    // The text takes at most 18 characters plus 11 for the number and the terminator, 30 in all,
    // so it fits in the 48.
    snprintf(statement, sizeof statement, "mp_backend_type = %d", int(m_providerKinds[index]));
    GameLuaRun(statement);
    m_cDPWrapper.SelectProvider(m_providerKinds[index]);
    // Already tested above, so this is false only if one of the calls in between cleared the list.
    return m_bProvidersListed != 0;
}

void CNetwork::UnselectServiceProvider()
{
    m_bProviderChosen = 0;
    m_nProviderIndex = -1;
    if (m_cDPWrapper.IsProviderActive())
        m_cDPWrapper.Close();
}

bool CNetwork::IsProviderReady()
{
    return m_cDPWrapper.IsProviderReady();
}

// When the row yields no password string nothing changes: an earlier selection and the password in
// the start request both stay.
bool CNetwork::SelectListedSession(int n)
{
    CString password;
    if (!DPSessionGetString(n, "password", password))
        return false;
    m_nSelectedSession = n;
    if (m_pApplication)
        m_pApplication->m_startRequest.password = password;
    m_bSessionSelected = 1;
    return true;
}

// The details are requested even when the selection failed; the return value tells of the
// selection alone.
bool CNetwork::RequestSessionDetails(int n)
{
    const bool selected = SelectListedSession(n);
    m_cDPWrapper.RequestSessionDetails(n);
    return selected;
}

void CNetwork::ClearSelectedSession()
{
    m_bSessionSelected = 0;
    m_nSelectedSession = -1;
}

// Returns the masked bit itself, so test it for nonzero and not for 1.
int CNetwork::IsSessionPasswordProtected()
{
    return DPSessionGetInt(m_nSelectedSession, "flags") & kSessionPassword;
}

// Any value but 1 counts as 0, so no other flag bits can get in this way; SessionFlags adds its
// own on top.
void CNetwork::SetHostFlags(int value)
{
    m_nHostFlags = value == 1 ? 1 : 0;
    m_bHostFlagsSet = 1;
}

void CNetwork::ResetServiceProviderRecord()
{
    for (int i = 0; i < kGuidSize; ++i)
        m_applicationGuid[i] = kApplicationGuid[i];
    m_bGuidSet = 1;
    m_nMaxPlayers = kMaxPlayers;
    m_nHostFlags = 0;
    m_bHostFlagsSet = 0;
}

void CNetwork::SetMaxPlayers(int count)
{
    // A session holds its host at least.
    if (count >= 1 && count <= kMaxPlayers)
        m_nMaxPlayers = count;
}

// Derives the flags anew from the password and m_bJoinable, so a change to either reaches the
// session list once UpdateSessionFlags runs.
int32_t CNetwork::SessionFlags() const
{
    // A session with a password has the layer check every join.
    int32_t flags = m_nHostFlags;
    if (!m_sSessionPassword.IsEmpty())
        flags |= kSessionPassword;
    if (!m_bJoinable)
        flags |= kSessionNotJoinable;
    return flags;
}

// Changes nothing and returns false unless this machine hosts a running session.
bool CNetwork::UpdateSessionFlags()
{
    if (!IsMultiplayer() || !IsHosting())
        return false;
    m_cDPWrapper.SetSessionFlags(m_nSelectedSession, SessionFlags());
    return true;
}

// Starts the session layer under the lobby name, or the game version when that is empty.
// HostSession refuses to go on until this has succeeded.
bool CNetwork::OpenSession(bool host)
{
    const CString& lobby = m_sLobbyName.IsEmpty() ? m_sGameVersion : m_sLobbyName;
    const int32_t result = m_cDPWrapper.Start(m_nSelectedSession, lobby.GetString(), host ? DP_OPEN_HOST : 1);
    m_bSessionOpened = result == DP_OK ? 1 : 0;
    return m_bSessionOpened != 0;
}

// Takes the first usable of three: the start request's port when it is a host's, the application's
// setting when not 0, then kSessionPort.
int32_t CNetwork::HostPort() const
{
    if (m_pApplication == nullptr)
        return kSessionPort;
    const PellixStartRequest& request = m_pApplication->m_startRequest;
    if (request.host && !request.port.IsEmpty()) {
        const char* text = request.port.GetString();
        char* end = nullptr;
        const long port = std::strtol(text, &end, 10);
        // The whole text must be a number in range: "70000" exceeds 65535, "80a" leaves end on the
        // "a", and both fall through to the setting after the log line.
        if (end != text && *end == '\0' && port >= 1 && port <= 0xFFFF)
            return int32_t(port);
        PellixLog("Network: the start's host port \"%s\" is no port; not used", text);
    }
    const uint16_t setting = m_pApplication->GetMultiplayerPort();
    return setting != 0 ? int32_t(setting) : kSessionPort;
}

// Needs OpenSession and a session name first, and no session running. It writes the row, opens it
// as host, and sets the hosting state only after Open succeeded.
bool CNetwork::HostSession()
{
    if (!m_bSessionOpened || IsMultiplayer() || !m_bSessionNameSet) {
        PellixLog("Network: no session hosted: the session layer is not open, a session runs or it has no name");
        return false;
    }
    // Lua lists count from 1, so with three sessions listed the hosted one becomes row 4.
    const int32_t index = DPSessionListLength() + 1;
    m_nSelectedSession = index;
    // The flags are put together here rather than by SessionFlags, which would add
    // kSessionNotJoinable while m_bJoinable is still 0.
    const DPSessionEntry entry{m_nHostFlags | (m_sSessionPassword.IsEmpty() ? 0 : kSessionPassword),
                               m_nMaxPlayers,
                               m_sSessionName.GetString(),
                               m_sSessionPassword.GetString(),
                               m_sSessionDescription.GetString(),
                               HostPort()};
    // The row has to exist before Open, which is given just its index.
    DPSessionWriteEntry(index, entry);
    int32_t result = DP_PENDING;
    for (int step = 0; step < kMaxHostSteps && result == DP_PENDING; ++step)
        result = m_cDPWrapper.Open(index, DP_OPEN_HOST, m_sPlayerName.GetString());
    // A result still pending after the last step ends up here as well and counts as a failure.
    if (result != DP_OK) {
        PellixLog("Network: session %d could not be hosted (%d)", int(index), int(result));
        return false;
    }
    m_bJoinable = 1;
    m_nSessionState = 1;
    m_bHosting = 1;
    BeginSession();
    return true;
}

// One step of a join. The caller repeats it while *reason is kJoinPending; any other reason is
// final, and success leaves *reason unwritten.
bool CNetwork::JoinSession(int32_t* reason)
{
    if (!m_bSessionSelected) {
        *reason = kJoinFailed;
        return false;
    }
    const int32_t result = m_cDPWrapper.Open(m_nSelectedSession, 1, m_sPlayerName.GetString());
    if (result == DP_PENDING) {
        *reason = kJoinPending;
        return false;
    }
    // The name is taken from the row once an answer is there, whether the join was accepted or
    // not.
    DPSessionGetString(m_nSelectedSession, "name", m_sSessionName);
    m_bSessionNameSet = 1;
    switch (result) {
    case DP_OK:
        m_nSessionState = 1;
        m_bHosting = 0;
        BeginSession();
        return true;
    case DP_ROOM_UNAVAILABLE:
        *reason = kJoinRefused;
        return false;
    case DP_REJECTED:
        *reason = kJoinRejected;
        return false;
    default:
        *reason = kJoinFailed;
        return false;
    }
}

// Creates the player in the session layer first, since its slot needs the id the layer hands out.
// Without a running session or a name it returns false and leaves *reason as it was.
bool CNetwork::CreateLocalPlayer(int32_t* reason)
{
    // An empty name is no name: the player would have nothing to be found,
    // kicked or shown by.
    if (!IsMultiplayer() || !m_bPlayerNameSet || m_sPlayerName.IsEmpty())
        return false;
    // Compared as it will be stored: a long name matching another player's
    // only in its cut-off tail would otherwise pass as a new one.
    CString name = m_sPlayerName;
    // One character of kMaxNameLength is kept back, so a limit of 16 would store 15.
    if (name.GetLength() > kMaxNameLength - 1)
        name = name.Left(kMaxNameLength - 1);
    if (FindPlayerSlotByName(name, true) >= 0) {
        *reason = kNameTaken;
        m_bLocalPlayerCreated = 0;
        return false;
    }
    int32_t id = 0;
    const int32_t result =
        m_cDPWrapper.CreatePlayer(&id, name.GetString(), nullptr, 0, IsHosting() ? DPPlayerInfo::kHostPlayer : 0);
    if (result == DP_JOIN_FAILED || result == DP_NO_CONNECTION) {
        *reason = kNoConnection;
        m_bLocalPlayerCreated = 0;
        return false;
    }
    // A full table gives no id.
    if (result != DP_OK || id == 0) {
        *reason = kCreateRefused;
        m_bLocalPlayerCreated = 0;
        return false;
    }
    m_nLocalPlayerId = id;
    m_bLocalPlayerCreated = 1;
    // The slot gets the shortened name, the same one that was compared and given to the layer.
    AddPlayerToSlot(uint32_t(id), name.GetString(), IsHosting(), true);
    *reason = 0;
    return true;
}

// Reason 1 goes straight to CloseSession without OnSessionLeft. For other reasons the application
// hears of it first, and a session layer that is open with no session running stays open.
void CNetwork::LeaveSession(int32_t reason)
{
    m_nLastLeaveReason = reason;
    if (reason != 1) {
        if (m_pApplication)
            m_pApplication->OnSessionLeft();
        if (!IsMultiplayer())
            return;
    }
    CloseSession();
}

// Returns the object to its state before a provider was chosen. The application is told first,
// while the session's data is still there, and the player is destroyed before the layer that holds
// it closes.
void CNetwork::CloseSession()
{
    if (IsMultiplayer() || m_bSessionOpened) {
        if (m_pApplication)
            m_pApplication->OnSessionClosed();
        if (m_bLocalPlayerCreated && m_cDPWrapper.DestroyPlayer(m_nLocalPlayerId) == DP_OK)
            m_bLocalPlayerCreated = 0;
        ClearPlayerSlots();
        m_cDPWrapper.Close();
        m_bSessionOpened = 0;
        m_bProvidersListed = 0;
        m_bProviderChosen = 0;
        m_nProviderIndex = -1;
        m_bSessionSelected = 0;
        m_nSelectedSession = -1;
        m_bSessionNameSet = 0;
        m_sSessionName.Empty();
        m_bJoinable = 0;
        m_bHasPassword = 0;
        m_sSessionPassword.Empty();
        m_nSessionState = 0;
        m_bHosting = 0;
        m_bStartScreenFlag = 0;
        m_bHostFlagsSet = 0;
        m_nMaxPlayers = kMaxPlayers;
        m_nHostFlags = 0;
        m_bPlayerNameSet = 0;
        // Cleared whatever DestroyPlayer answered, so a refused destroy doesn't carry a player
        // over into the next session.
        m_bLocalPlayerCreated = 0;
        m_nLocalPlayerId = 0;
        m_sPlayerName.Empty();
        m_nPlayerCount = 0;
        m_nLocalSlot = -1;
        m_nHostSlot = -1;
        // Lua counts slots from 1 and the arrays from 0: n = 1 clears slot 0. Init leaves the
        // player windows open and empty, while the system window stays closed until BeginSession.
        for (int n = 1; n <= kMaxPlayers; ++n) {
            EmptySlot(n - 1);
            m_windows[n - 1].Init(*this, uint8_t(n - 1));
            const bool cleared[1] = {false};
            GameLuaCall("clearCharacterSlot", &n, 1, cleared, 1);
            GameLuaCall("clearPlayerSlot", &n, 1, cleared, 1);
        }
        m_systemWindow.Clear(*this);
    }
    // Outside the test, so the device may go idle again even when there was nothing to close.
    SetIdleTimerDisabled(false);
}

// Common start for host and client, called once the session state and m_bHosting are set. Slots
// and windows are emptied before OnSessionStart, so the application finds nothing of an earlier
// session.
void CNetwork::BeginSession()
{
    m_nPlayerCount = 0;
    m_nLocalSlot = -1;
    m_nHostSlot = -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        EmptySlot(slot);
        m_windows[slot].Init(*this, uint8_t(slot));
    }
    m_systemWindow.Init(*this, CNetworkWindow::kSystemSlot);
    if (m_pApplication)
        m_pApplication->OnSessionStart(m_sessionTexts[0], m_sessionTexts[1], m_sessionTexts[2]);
    SetIdleTimerDisabled(true);
    // The heartbeat and all last-heard times start at the same tick; old values would make peers
    // seem silent since an earlier session.
    const uint32_t now = PellixGetTicks();
    m_nLastHeartbeat = now;
    for (uint32_t& heard : m_lastHeard)
        heard = now;
}

int32_t CNetwork::SessionNumber(const char* key) const
{
    return DPSessionGetInt(m_nSelectedSession, key);
}

// With refresh 1 the advertised maximum is kept one above the player count, up to the start
// request's limit.
void CNetwork::UpdateSession(int32_t refresh)
{
    if (!IsMultiplayer())
        return;
    const int32_t players = SessionNumber("players");
    const int32_t advertised = SessionNumber("max_players");
    if (refresh == 1) {
        const int32_t limit = m_pApplication ? m_pApplication->m_startRequest.maxPlayers : kMaxPlayers;
        // With a limit of 6, 3 players and 4 advertised is right, and so is 6 and 6. 3 players
        // with 6 advertised is neither, so 4 gets written.
        const bool full = players == limit && advertised == limit;
        const bool roomForOne = advertised == players + 1 && players != limit;
        if (!full && !roomForOne) {
            const int32_t wanted = players < limit ? players + 1 : limit;
            if (wanted <= kMaxPlayers)
                m_nMaxPlayers = wanted;
            // Advertised where the menus (and the next update) read it.
            DPSessionSetInt(m_nSelectedSession, "max_players", m_nMaxPlayers);
            UpdateSessionFlags();
        }
        // The list's count differs from the slots' count, so the players are enumerated again.
        if (players != m_nPlayerCount)
            EnumeratePlayers(1);
    }
    // A client whose host went closes, but only once the game has read what
    // arrived before the connection ended (the host's last word: its kick,
    // the end of its game), so that it leaves the way that word says.
    if (!IsHosting() && IsMultiplayer() && !m_cDPWrapper.IsProviderActive() && !HasUnreadFrames())
        CloseSession();
}
