#pragma once
// The engine's network object: the one place through which the program
// sees a multiplayer session. It lists and chooses the transport provider,
// opens, hosts, joins and closes sessions in step with the menus' session
// table `mp_sessions`, keeps six player slots with the session layer's
// players, tells the application when players come and go, and owns a
// message window per slot (and a system window) through which framed
// messages queue, travel over the embedded session layer (DPWrapper) and
// arrive. Everything runs on the main thread; PumpMessages moves the
// traffic.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"
#include "tarvon/network/CNetworkWindow.h"
#include "tarvon/network/DPWrapper.h"

#include <cstdint>

class CNetworkTransport;
class CPellix;

// Flags of SendMessage and SendRawMessage.
constexpr uint32_t NETWORK_SEND_ALL = 0x100;
constexpr uint32_t NETWORK_SEND_RELIABLE = 0x200;
constexpr uint32_t NETWORK_SEND_INACTIVE = 0x800;

class CNetwork {
public:
    static constexpr int kMaxPlayers = 6;
    // The session layer's name fields: 31 characters and the terminator.
    static constexpr int kMaxNameLength = 32;
    // A window holds at most this many frames each way; past it the oldest
    // is dropped (a peer that stops reading cannot grow our memory).
    static constexpr int kMaxQueuedFrames = 16384;
    // The slot FetchNextMessage reports for the system window.
    static constexpr int kSystemSlot = -1;
    // Sender of the notices the network object makes up.
    static constexpr int32_t kNoticeSender = -2;
    static constexpr int kMaxProviders = 4;
    // Provider kinds as the connection screen knows them.
    static constexpr int32_t kProviderLobby = 1;
    static constexpr int32_t kProviderGameService = 2;
    static constexpr int32_t kProviderDirect = 8;
    static constexpr int32_t kSessionPort = 47630;
    // Reasons JoinSession gives.
    static constexpr int32_t kJoinFailed = 3;
    static constexpr int32_t kJoinRejected = 4;
    static constexpr int32_t kJoinPending = 5;
    static constexpr int32_t kJoinRefused = 6;
    // Reasons CreateLocalPlayer gives.
    static constexpr int32_t kNameTaken = 1;
    static constexpr int32_t kCreateRefused = 2;
    static constexpr int32_t kNoConnection = 3;
    // Session flags: the base flag a host gives its session, a password
    // checked, joining closed.
    static constexpr int32_t kSessionHostFlag = 1;
    static constexpr int32_t kSessionPassword = DP_SESSION_PASSWORD;
    static constexpr int32_t kSessionNotJoinable = 0x60;

    CNetwork();
    // Closes a running session first.
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    // --- Providers ---
    // Lists "TCP/IP", "DRAVIK" and "GAMEKIT" anew; the choice is dropped.
    bool EnumerateServiceProviders();
    int GetProviderCount() const { return m_nProviderCount; }
    // The connection-screen kind of a listed provider (8, 1 or 2); false
    // and 0 for another index.
    bool GetProviderConnectionKind(int index, int32_t* kind) const;
    // The connection-screen kind of the chosen provider, -1 without one.
    int32_t GetCurrentProviderKind() const;
    // Chooses a listed provider: mp_backend_type and the session layer's
    // provider follow. Whether the list was made.
    bool SelectServiceProvider(int index);
    // No provider chosen; an active provider's session layer is closed.
    void UnselectServiceProvider();
    // Whether the session layer has a provider and it says it is ready.
    bool IsProviderReady();
    // The session layer's release: nothing is held between frames here.
    void ReleaseSessionLayer() {}

    // --- Session settings and selection ---
    // Selects mp_sessions[n]; its password becomes the application's join
    // password. False, changing nothing, when the entry has no password
    // text.
    bool SelectListedSession(int n);
    // SelectListedSession, then the provider fetches the session's details.
    bool RequestSessionDetails(int n);
    void ClearSelectedSession();
    int GetSelectedSession() const { return m_nSelectedSession; }
    // The selected session's password bit: 2 or 0.
    int IsSessionPasswordProtected();
    // The base session flags: 1 for the value 1, else 0.
    void SetHostFlags(int value);
    // At most six; larger values are ignored.
    void SetMaxPlayers(int count);
    int GetMaxPlayers() const { return m_nMaxPlayers; }
    void SetJoinable(uint8_t joinable) { m_bJoinable = joinable; }
    // Host in a session: the session layer gets the base flags, with 0x60
    // while not joinable. Whether it acted.
    bool UpdateSessionFlags();

    // --- Opening, hosting, joining, leaving ---
    // Starts the session layer for the selected session (as host, or
    // joining); open exactly when it answered 1.
    bool OpenSession(bool host);
    bool IsSessionOpen() const { return m_bSessionOpened != 0; }
    // Lists this machine's session one past `length` of mp_sessions and
    // hosts it. False unless opened, idle and named.
    bool HostSession();
    // The port a hosted session is listed with and listens on: the port of
    // a "+host" start request, else the application's multiplayer port
    // setting when it is not 0, else the session port (a value that is no
    // port is refused with a log line and the next choice taken).
    int32_t HostPort() const;
    // One step of joining the selected session: true when joined; else
    // the reason (kJoinFailed, kJoinRejected, kJoinPending, kJoinRefused).
    bool JoinSession(int32_t* reason);
    // Creates this machine's player under the entered name and puts it in
    // a slot; else the reason (kNameTaken, kCreateRefused, kNoConnection).
    bool CreateLocalPlayer(int32_t* reason);
    // A reason other than 1 tells the application the session was lost and
    // closes only a running session; reason 1 always closes.
    void LeaveSession(int32_t reason);
    // Back to idle: the application told, the local player destroyed, every
    // slot and window emptied, the menus' slots cleared, the session layer
    // closed. The idle timer may dim the screen again in every case.
    void CloseSession();
    // A host or join succeeded: fresh slots and windows, the session texts,
    // the screen kept awake, every time stamped now.
    void BeginSession();

    // --- Players ---
    bool IsMultiplayer() const { return m_nSessionState == 1; }
    bool IsHosting() const { return m_bHosting != 0; }
    // The id of an active slot, else 0; the id of a slot, active or not.
    uint32_t GetPlayerID(int slot) const;
    uint32_t GetSlotPlayerID(int slot) const;
    bool IsPlayerSlotActive(int slot) const { return slot >= 0 && slot < kMaxPlayers && m_slots[slot].m_bActive; }
    uint32_t GetLocalPlayerID() const { return uint32_t(m_nLocalPlayerId); }
    // The host's slot when it is known and occupied, else -1.
    int GetHostSlot() const;
    uint32_t GetHostPlayerID() const { return GetPlayerID(GetHostSlot()); }
    int GetPlayerCount() const { return m_nPlayerCount; }
    // -1 for id 0; the first slot with the id that is active (any with
    // includeInactive).
    int FindPlayerSlot(uint32_t id, bool includeInactive) const;
    // 0 for the empty name; the first slot with the name decides: its id
    // when active (or includeInactive), else 0.
    uint32_t FindPlayerIdByName(const CString& name, bool includeInactive) const;
    // -1 for the empty name; the first slot with the name that is active
    // (any with includeInactive).
    int FindPlayerSlotByName(const CString& name, bool includeInactive) const;
    // The first slot storing the name, active or not (the empty name finds
    // an empty slot); -1 when none.
    int FindStoredNameSlot(const CString& name) const;
    // The name of an active slot (else empty); the stored name of a slot.
    void GetPlayerName(int slot, CString& name) const;
    void GetStoredPlayerName(int slot, CString& name) const;
    // Every inactive slot with the id becomes active, the application told
    // for each; whether any did.
    bool ActivatePlayer(uint32_t id);
    bool ActivatePendingPlayers();
    // Puts a player into the first empty slot (fails for a known id or a
    // full table); the host's and the local player's slots follow.
    bool AddPlayerToSlot(uint32_t id, const char* name, bool isHost, bool active);
    // A player left: the host's slot ends the session, another slot is
    // emptied after the application is told, its window reset.
    bool RemovePlayer(uint32_t id, int32_t reason);
    // RemovePlayer, a player-left notice in the system window, and the
    // player destroyed in the session layer.
    bool KickPlayer(uint32_t id, int32_t reason);
    // Fills the slots from the session layer's players; with refresh the
    // slots are kept and players no longer listed are removed (each with a
    // notice), without it the slots start empty.
    void EnumeratePlayers(int32_t refresh);
    // Flushes, resets and empties every slot, 5 down to 0.
    void ClearPlayerSlots();
    // Keeps mp_sessions' room for one more player, refreshes the players
    // when the layer's count changed, and closes a client whose provider
    // dropped once its windows are read.
    void UpdateSession(int32_t refresh);
    // Polls the session layer until it is idle; in a session flushes the
    // send windows, files what arrived and updates the session.
    void PumpMessages();

    // --- Messages ---
    // Frames [0xFF, major, minor, payload] and sends it raw, reliably.
    bool SendMessage(const CString& name, uint32_t flags, uint8_t major, uint8_t minor, const uint8_t* payload,
                     uint32_t length);
    // Queues a copy to the named player (never oneself) or, with
    // NETWORK_SEND_ALL, to every other active player; NETWORK_SEND_INACTIVE
    // counts inactive players too.
    bool SendRawMessage(const CString& name, uint32_t flags, const uint8_t* bytes, uint32_t length);
    // By player id: 0 every other player (0x300), else that player (0x200).
    bool SendPacket(uint32_t toPlayerId, uint8_t major, uint8_t minor, const uint8_t* payload, uint32_t length);
    // A frame without payload queued to the named player and its window
    // flushed at once: the last word to a player about to be dropped with
    // everything still queued for it.
    bool SendLastFrame(const CString& name, uint8_t major, uint8_t minor);
    // Whether a message waits (the system window's, or the first occupied
    // slot's, whose last-heard time it stamps).
    bool HasMessage();
    // The oldest message of the system window (slot -1), else of the first
    // occupied slot; a copy the caller frees with delete[]; null when none.
    uint8_t* FetchNextMessage(int* slot, int* localSlot, uint32_t* length);
    // The first frame [0xFF, major, minor, ...] from the named active
    // player, taken out; older frames of other types stay in order.
    uint8_t* FetchSpecificMessage(const CString& name, uint8_t major, uint8_t minor, uint32_t* length);
    bool PeekSpecificMessage(const CString& name, uint8_t major, uint8_t minor) const;
    // A slot number would turn into a one-letter name.
    uint8_t* FetchSpecificMessage(int, uint8_t, uint8_t, uint32_t*) = delete;
    bool PeekSpecificMessage(int, uint8_t, uint8_t) const = delete;
    void FlushSendWindows();
    void ReceiveIntoWindows();
    // Whether any window holds a received frame not fetched yet.
    bool HasUnreadFrames() const;
    int GetOutgoingCount(int slot) const;
    int GetIncomingCount(int slot) const;
    int GetSystemCount() const { return m_systemWindow.m_incoming.GetCount(); }

    // --- Neighbours ---
    void SetApplication(CPellix* application) { m_pApplication = application; }
    CPellix* GetApplication() const { return m_pApplication; }
    // A provider of connections standing in for the one the session layer
    // would make (tests connect machines of one process through it).
    void SetTransport(CNetworkTransport* transport) { m_cDPWrapper.SetTransport(transport); }
    CNetworkTransport* GetTransport() const { return m_cDPWrapper.GetTransport(); }
    DPWrapper& GetSessionLayer() { return m_cDPWrapper; }
    // Restarts the silence timer of a player slot.
    void RestartSilenceTimer(int slot, uint32_t now);

    // Every frame handed to the session layer or queued for a player is
    // also kept here, oldest first, at most kKeptPackets, with its payload
    // (what was sent and to whom).
    struct CPacket {
        uint32_t m_nToPlayerId; // 0: every other player
        uint8_t m_major;
        uint8_t m_minor;
        uint32_t m_nLength;
        uint8_t* m_pData;
        uint32_t m_nFlags;
        // Bytes m_pData can hold: a packet leaving the log lends its buffer
        // to the next one kept.
        uint32_t m_nCapacity;
    };
    static constexpr int kKeptPackets = 32;
    const CPtrList& GetSentPackets() const { return m_sentPackets; }
    void ClearSentPackets();

    // The provider list.
    uint8_t m_bProvidersListed = 0;
    uint8_t m_bProviderChosen = 0;
    int32_t m_nProviderIndex = -1;
    int32_t m_nProviderCount = 0;
    CString m_providerLabels[kMaxProviders];
    int32_t m_providerKinds[kMaxProviders] = {};
    uint8_t m_bSessionOpened = 0;
    // The address the connection screen keeps ("+connect", "TCP/IP
    // Address"); read by nothing here.
    CString m_sAddress;
    // Handed to the provider when the session opens; when empty, the
    // game-version string the connection screen wrote, by which the online
    // lobby matches games.
    CString m_sLobbyName;
    uint8_t m_bSessionSelected = 0;
    int32_t m_nSelectedSession = -1;
    uint8_t m_bSessionNameSet = 0;
    CString m_sSessionName;
    CString m_sSessionDescription;
    uint8_t m_bHasPassword = 0;
    CString m_sSessionPassword;
    uint8_t m_bJoinable = 1;
    uint8_t m_nSessionState = 0;
    uint8_t m_bHosting = 0;
    DPWrapper m_cDPWrapper;
    // From the application when a session begins; the second is the
    // player-left text.
    CString m_sessionTexts[3];
    int32_t m_nMaxPlayers = kMaxPlayers;
    int32_t m_nHostFlags = 0;
    uint8_t m_bStartScreenFlag = 0;
    uint8_t m_bHostFlagsSet = 0;
    uint8_t m_bPlayerNameSet = 0;
    uint8_t m_bLocalPlayerCreated = 0;
    int32_t m_nLocalPlayerId = 0;
    CString m_sPlayerName;
    int32_t m_nPlayerCount = 0;
    struct CSlot {
        CString m_sName;
        uint32_t m_nId = 0;
        uint8_t m_bActive = 0;
        uint8_t m_bSeen = 0;
    };
    CSlot m_slots[kMaxPlayers];
    int32_t m_nLocalSlot = -1;
    int32_t m_nHostSlot = -1;
    int32_t m_nEnumerating = 0;
    CNetworkWindow m_windows[kMaxPlayers];
    CNetworkWindow m_systemWindow;
    uint32_t m_nLastHeartbeat = 0;
    uint32_t m_lastHeard[kMaxPlayers] = {};

    // The identity the lobby matches sessions by (the connection screen
    // writes it).
    static constexpr int kGuidSize = 16;
    // The same on every machine: the lobby offers only sessions of this
    // game.
    static constexpr uint8_t kApplicationGuid[kGuidSize] = {0x5b, 0x31, 0xc2, 0x7e, 0x94, 0x0d, 0x4a, 0x6f,
                                                            0xa3, 0x18, 0xe5, 0x72, 0x2c, 0x9b, 0x40, 0xd6};
    uint8_t m_applicationGuid[kGuidSize] = {};
    uint8_t m_bGuidSet = 0;
    // The provider record back to its built-in default: this game's
    // identifier (set), at most six players, no session flags.
    void ResetServiceProviderRecord();
    CString m_sGameVersion;
    // Reason given when the session was last left (-1 before that).
    int32_t m_nLastLeaveReason = -1;
    // Frames queued so far, and the subtype of the last 'C' frame.
    uint32_t m_nMessagesSent = 0;
    int32_t m_nLastSentSubtype = -1;

private:
    friend class CNetworkWindow;
    using CEntry = cnetworkwindow_queueentry_st;

    static void OnProviderEnumerated(int32_t kind, const char* name, const char* description, void* user);
    static void OnPlayerEnumerated(int32_t id, int32_t kind, const char* name, int32_t flags, void* user);
    // Empties a slot (id 0, no name, neither active nor seen).
    void EmptySlot(int slot);
    // The player-left notice [length][name][length][text] from sender -2.
    void PostPlayerLeftNotice(const CString& name);
    // Queues a copy of the bytes to the first slot holding the id.
    void QueueTo(uint32_t id, uint32_t flags, const uint8_t* bytes, uint32_t length);
    // Appends to a queue, dropping its oldest entry when it is full.
    void PushEntry(CNetworkWindowQueue& queue, CEntry* entry);
    // An entry holding a copy of the bytes.
    CEntry* NewEntry(int32_t sender, int32_t receiver, const uint8_t* bytes, uint32_t length, uint32_t flags);
    void ReleaseEntry(CEntry* entry);
    void ReleaseQueue(CNetworkWindowQueue& queue);
    // The entry's bytes as an array of the caller's own; the entry released.
    uint8_t* TakeBytes(CEntry* entry);
    // The application's view: whether the host must still get the frame.
    bool KeepForHost(const CEntry* entry);
    // The window of the host's slot, null when no host slot is known.
    CNetworkWindow* HostWindow();
    // The id a window's messages go to and come from (0 while inactive).
    int32_t WindowPlayerId(const CNetworkWindow& window) const;
    void Record(uint32_t toPlayerId, uint32_t flags, const uint8_t* frame, uint32_t length);
    // A Lua number of the selected mp_sessions entry.
    int32_t SessionNumber(const char* key) const;
    // What the session layer is told of the hosted session: the base flags,
    // the password bit when there is a password, 0x60 while not joinable.
    int32_t SessionFlags() const;

    CPtrList m_sentPackets{10};
    // Released entries kept for reuse: a busy pump (six players sending
    // to everyone) queues and fetches about a thousand at a time.
    static constexpr int kSpareEntries = 1024;
    CEntry* m_spareEntries[kSpareEntries] = {};
    int m_nSpareEntries = 0;
    // The receive buffer: 128 bytes, grown to the largest message seen.
    uint8_t* m_pReceiveBuffer = nullptr;
    uint32_t m_nReceiveBufferSize = 0;
    // Frames dropped from full windows since the last pump's report.
    uint32_t m_nDroppedFrames = 0;
    CPellix* m_pApplication = nullptr;
};
