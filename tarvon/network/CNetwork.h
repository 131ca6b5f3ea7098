#pragma once
// The network session object: whether a session runs and whether this
// machine hosts it, the six player slots (the host normally in slot 0) with
// their last-heard times, the heartbeat time, and the message windows: one
// outgoing and one incoming queue per player slot and a system queue.
// Frames leave and arrive through a transport (the session layer's seam);
// without one, frames for other machines are dropped at the next pump.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CMessage;
class CNetworkTransport;
class CPellix;

// Flags of SendMessage.
constexpr uint32_t NETWORK_SEND_ALL = 0x100;
constexpr uint32_t NETWORK_SEND_RELIABLE = 0x200;
constexpr uint32_t NETWORK_SEND_INACTIVE = 0x800;

class CNetwork {
public:
    static constexpr int kMaxPlayers = 6;
    static constexpr int kMaxNameLength = 32;
    // A player's window holds at most this many frames; past it the oldest
    // is dropped (a peer that stops reading cannot grow our memory).
    static constexpr int kMaxQueuedFrames = 16384;
    static constexpr int kSystemSlot = -1;

    CNetwork() = default;
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    bool IsMultiplayer() const { return m_nSessionState == 1; }
    bool IsHosting() const { return m_bHosting != 0; }

    // Slot of the player (0-5), or -1; inactive slots count only when asked.
    int FindPlayerSlot(uint32_t nPlayerId, bool bIncludeInactive) const;
    // Slot of the named player, -1 for the empty name or an absent one.
    int FindPlayerSlotByName(const CString& name, bool bIncludeInactive) const;
    // Player id of the named player, 0 when none.
    uint32_t FindPlayerIdByName(const CString& name, bool bIncludeInactive) const;
    // The slot's player name, empty when the slot is inactive or out of range.
    void GetPlayerName(int nSlot, CString& name) const;
    // The name stored for a slot, active or not.
    void GetStoredPlayerName(int nSlot, CString& name) const;
    // The host's slot when a player holds it, else -1.
    int GetHostSlot() const;
    uint32_t GetHostPlayerID() const { return GetPlayerID(GetHostSlot()); }

    // Fills a slot with an active player (or empties it for id 0).
    void SetPlayer(int nSlot, uint32_t nPlayerId, const char* szName);
    // Fills a slot; a player added inactive is present but receives only
    // what is sent with NETWORK_SEND_INACTIVE until it is activated.
    void AddPlayerToSlot(int nSlot, uint32_t nPlayerId, const char* szName, bool bActive);
    void ActivatePlayer(int nSlot);
    // Empties a slot and its windows.
    void RemovePlayer(int nSlot);
    // A player left: the application is told (player-left callback), its
    // waiting player-command frames go to the host's window, the rest are
    // freed, and its slot is emptied. The host's own leaving ends the
    // session.
    void RemovePlayer(uint32_t nPlayerId, int nReason);
    // Removes a player from the session (host: the kick itself).
    void KickPlayer(uint32_t nPlayerId);
    // Ends the session: no session, no host, every slot and window empty.
    void LeaveSession(int nReason);
    // Closes the local session (what a kicked machine does).
    void CloseSession();
    // Whether new players are accepted (handed to the session provider).
    void SetAcceptJoins(uint8_t bAccept) { m_bAcceptJoins = bAccept; }

    // Takes a message for the other machines (deleted once handed over).
    void SendMessage(CMessage* pMessage);
    // Builds [0xFF, major, minor, payload] and queues it for the named
    // player, or for every other player with NETWORK_SEND_ALL (the name is
    // then ignored). NETWORK_SEND_RELIABLE is always added; with
    // NETWORK_SEND_INACTIVE players not yet activated count too. False for
    // an empty or absent name without NETWORK_SEND_ALL and for the local
    // player's own name; the local player never receives its own frame.
    bool SendMessage(const CString& name, uint32_t flags, uint8_t major, uint8_t minor, const uint8_t* payload,
                     uint32_t length);
    // A frame without payload handed to the transport at once, ahead of the
    // named player's queue: the last word to a player whose slot is about
    // to be dropped with everything still queued for it.
    bool SendLastFrame(const CString& name, uint8_t major, uint8_t minor);
    // The same targets, the bytes sent as they are.
    bool SendRawMessage(const CString& name, uint32_t flags, const uint8_t* data, uint32_t length);
    // By player id (0: every other player, flags 0x300; else that player,
    // flags 0x200).
    bool SendPacket(uint32_t nToPlayerId, uint8_t major, uint8_t minor, const uint8_t* payload, uint32_t length);

    // Lets the transport poll, hands every outgoing frame to it and files
    // what arrived in the sender's incoming queue (frames of players not in
    // a slot go to the system queue).
    void PumpMessages();
    // 0 outside a session; 1 when the system queue or an active player's
    // queue holds a frame (that player counts as heard now).
    int HasMessage();
    // The next frame: the system queue's first (slot -1), else the first
    // frame of the first active slot 0-5 holding one. The caller frees it
    // with delete[]; null when nothing waits.
    uint8_t* FetchNextMessage(int* pSenderSlot, uint32_t* pLength);
    // Removes and returns the first frame [0xFF, major, minor, ...] from the
    // slot's player, leaving every other frame queued; null when none.
    uint8_t* FetchSpecificMessage(int nSlot, uint8_t major, uint8_t minor, uint32_t* pLength);
    // Whether such a frame from the named player waits.
    int PeekSpecificMessage(const CString& name, uint8_t major, uint8_t minor) const;
    // Frames waiting to be sent to a slot's player, and received from it.
    int GetOutgoingCount(int nSlot) const;
    int GetIncomingCount(int nSlot) const;

    void SetTransport(CNetworkTransport* pTransport) { m_pTransport = pTransport; }
    CNetworkTransport* GetTransport() const { return m_pTransport; }
    void SetApplication(CPellix* pApplication) { m_pApplication = pApplication; }

    // The player id of a slot (0 for an empty or unknown slot) and of this
    // machine's player.
    uint32_t GetPlayerID(int nSlot) const { return nSlot >= 0 && nSlot < kMaxPlayers ? m_playerIds[nSlot] : 0; }
    uint32_t GetLocalPlayerID() const { return GetPlayerID(m_nLocalSlot); }

    // Service providers: the direct TCP/IP provider (connection kind 8,
    // ready as soon as it is selected) is always offered; the online lobby
    // (kind 1) and the platform game service (kind 2) are offered by
    // services outside the program, which say when they are ready.
    static constexpr int kMaxProviders = 4;
    static constexpr int32_t kProviderLobby = 1;
    static constexpr int32_t kProviderGameService = 2;
    static constexpr int32_t kProviderDirect = 8;
    static constexpr int32_t kSessionPort = 47630;
    // Codes of the join step and of CreateLocalPlayer.
    static constexpr int32_t kJoined = 0;
    static constexpr int32_t kNameTaken = 1;
    static constexpr int32_t kJoinFailed = 3;
    static constexpr int32_t kJoinRejected = 4;
    static constexpr int32_t kJoinPending = 5;
    static constexpr int32_t kJoinRefused = 6;
    // Session flags: 1 open for joining, 2 a password is needed.
    static constexpr uint32_t kSessionJoinable = 1;
    static constexpr uint32_t kSessionPassword = 2;

    // Lists the providers anew (the direct one first); the selection is
    // dropped. A provider outside the program adds itself with
    // AddServiceProvider after each enumeration.
    void EnumerateProviders();
    int AddServiceProvider(int32_t kind, const char* name, bool ready);
    int GetProviderCount() const { return m_nProviders; }
    // The connection kind of a listed provider, -1 for another index.
    int32_t GetProviderConnectionKind(int index) const;
    // Selects a listed provider and tells the menus its kind
    // (mp_backend_type); false for another index.
    bool SelectServiceProvider(int index);
    // A provider is selected and says it is ready.
    bool HasServiceProvider() const;
    // No provider selected and the session layer closed.
    void DeselectServiceProvider();
    // The kind of the selected provider, -1 without one.
    int32_t GetCurrentProviderKind() const { return GetProviderConnectionKind(m_nCurrentProvider); }
    // The session layer's release; nothing is held between frames here.
    void ReleaseSessionLayer() {}

    // The session layer: opened with the create flag for hosting or a
    // direct address, without it for joining a listed session. False
    // without a selected provider.
    bool OpenSession(int32_t bCreate);
    bool IsSessionOpen() const { return m_bSessionOpen != 0; }
    // The host step: the session opened with this machine as host in
    // slot 0, listed in mp_sessions. False when the layer is not open or
    // the transport cannot offer it.
    bool HostSession();
    // The join step for the selected session or address: kJoined, or
    // kJoinFailed, kJoinRejected, kJoinPending or kJoinRefused.
    int32_t JoinSession();
    // Puts this machine's player under the set name into its slot: 0, or
    // kNameTaken (another player has the name) or kJoinFailed (no session,
    // no name).
    int32_t CreateLocalPlayer();
    // Refreshes the player list from the session layer; with bActivate the
    // players waiting to be taken in are activated. The active players.
    int EnumeratePlayers(int32_t bActivate);
    // Host: activates the players the session layer took in since; true
    // when one was.
    bool ActivatePendingPlayers();
    // Selects the session at an index of mp_sessions (0: the direct
    // address) and takes its flags and stored password; false without it.
    bool SelectListedSession(int index);
    void ClearSessionSelection();
    int GetSelectedSession() const { return m_nSelectedSession; }
    bool IsPasswordRequired() const { return (m_nListedFlags & kSessionPassword) != 0; }
    const CString& GetListedPassword() const { return m_sListedPassword; }
    void SetSessionFlags(uint32_t flags) { m_nSessionFlags = flags; }
    // At most kMaxPlayers; other values keep the maximum as it is.
    void SetMaxPlayers(int count);
    // Restarts the silence timer of a player slot.
    void RestartSilenceTimer(int nSlot, uint32_t now);

    // The session identity and the texts given for hosting and joining.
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
    CString m_sSessionName;
    uint8_t m_bSessionNameSet = 0;
    CString m_sSessionDescription;
    CString m_sSessionPassword;
    uint8_t m_bHasPassword = 0;
    uint32_t m_nSessionFlags = 0;
    CString m_sPlayerName;
    uint8_t m_bPlayerNameSet = 0;
    // The address to join or host on ("+connect", "TCP/IP Address").
    CString m_sAddress;

    // Every frame handed to SendMessage is also kept here, oldest first, at
    // most kKeptPackets, with its payload (what was sent and to whom).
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

    uint8_t m_nSessionState = 0;
    uint8_t m_bHosting = 0;
    int32_t m_nLocalSlot = 0;
    int32_t m_nHostSlot = 0;
    uint8_t m_bAcceptJoins = 1;
    uint32_t m_nLastHeartbeat = 0;
    uint32_t m_lastHeard[kMaxPlayers] = {};
    uint32_t m_playerIds[kMaxPlayers] = {};
    uint8_t m_bActive[kMaxPlayers] = {};
    CString m_playerNames[kMaxPlayers];
    // Reason given when the session was last left (-1 before that).
    int32_t m_nLastLeaveReason = -1;
    // Frames handed over so far, and the subtype of the last 'C' frame.
    uint32_t m_nMessagesSent = 0;
    int32_t m_nLastSentSubtype = -1;

private:
    // A queued frame. Small frames sent from here live in the entry itself
    // (m_pData points at m_inline); frames received and large ones are
    // arrays of their own.
    static constexpr uint32_t kInlineFrame = 48;
    struct CFrame {
        uint8_t* m_pData;
        uint32_t m_nLength;
        CFrame* m_pNext;
        uint8_t m_inline[kInlineFrame];
    };
    // A first-in first-out chain of frames linked through the frames
    // themselves, so queuing allocates nothing.
    class CFrameQueue {
    public:
        bool IsEmpty() const { return m_pHead == nullptr; }
        int GetCount() const { return m_nCount; }
        CFrame* GetHead() const { return m_pHead; }
        void AddTail(CFrame* frame);
        CFrame* RemoveHead();
        // Takes out the frame that follows prev (the head for none).
        void RemoveAfter(CFrame* prev, CFrame* frame);

    private:
        CFrame* m_pHead = nullptr;
        CFrame* m_pTail = nullptr;
        int m_nCount = 0;
    };
    bool IsActive(int nSlot) const { return nSlot >= 0 && nSlot < kMaxPlayers && m_bActive[nSlot]; }
    bool QueueTo(int nSlot, const uint8_t* frame, uint32_t length);
    void Record(uint32_t nToPlayerId, uint32_t flags, const uint8_t* frame, uint32_t length);
    void Push(CFrameQueue& queue, uint8_t* data, uint32_t length);
    void FreeQueue(CFrameQueue& queue);
    // Queue entries are recycled: a broadcast to five players would
    // otherwise allocate and free five of them every time.
    CFrame* NewFrame(uint8_t* data, uint32_t length);
    // Frees the frame's data and recycles the entry.
    void ReleaseFrame(CFrame* frame);
    // The frame's data as an array of its own for the caller, the entry
    // recycled.
    uint8_t* TakeData(CFrame* frame);
    void PushFrame(CFrameQueue& queue, CFrame* frame);
    bool SendFrame(const CString& name, uint32_t flags, const uint8_t* frame, uint32_t length);

    struct CServiceProvider {
        int32_t m_nKind;
        uint8_t m_bReady;
        CString m_name;
    };
    CServiceProvider m_providers[kMaxProviders];
    int m_nProviders = 0;
    int m_nCurrentProvider = -1;
    uint8_t m_bSessionOpen = 0;
    uint8_t m_bCreateSession = 0;
    int m_nMaxPlayers = kMaxPlayers;
    int m_nSelectedSession = -1;
    uint32_t m_nListedFlags = 0;
    CString m_sListedPassword;
    CPtrList m_sentPackets{10};
    CFrameQueue m_outgoing[kMaxPlayers];
    CFrameQueue m_incoming[kMaxPlayers];
    CFrameQueue m_systemQueue;
    static constexpr int kSpareFrames = 64;
    CFrame* m_spareFrames[kSpareFrames] = {};
    int m_nSpareFrames = 0;
    CNetworkTransport* m_pTransport = nullptr;
    // Frames dropped from full windows since the last pump's report.
    uint32_t m_nDroppedFrames = 0;
    CPellix* m_pApplication = nullptr;
};
