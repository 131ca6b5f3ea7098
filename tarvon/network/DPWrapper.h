#pragma once
// The session and player layer between the network object and a transport
// provider. It keeps the table of players (ids 1 to 6), runs the join
// handshake, carries game messages in an addressed envelope (DPWire.h) and
// relays them on the host: the session is a star in which every client
// talks only to the host. Everything runs on the main thread, inside Poll
// and the calls below.
//
// Every packet is checked where it arrives, for its length and its sender:
// the host takes a message only from the connection of the player it names
// as its sender and takes none of the packets only a host sends; a client
// takes packets only from its host connection (or made up by its provider,
// without a connection). A refused packet is logged and dropped.

#include "tarvon/network/DPPacket.h"
#include "tarvon/network/DPPlayerInfo.h"
#include "tarvon/network/IDPProvider.h"

#include <cstdint>
#include <vector>

class CNetworkTransport;
struct DPControlFields;

// Results of the operations below.
enum : int32_t {
    DP_OK = 1,
    DP_PENDING = -8,
    DP_REJECTED = -7,
    DP_ROOM_UNAVAILABLE = -10,
    DP_JOIN_FAILED = -5,
    DP_NO_CONNECTION = -4,
    DP_NO_MESSAGE = -9,
    DP_BUFFER_TOO_SMALL = -2,
};

// Provider kinds.
enum : int32_t {
    DP_PROVIDER_NONE = 0,
    DP_PROVIDER_DIRECT = 1,
    DP_PROVIDER_LOBBY = 2,
    DP_PROVIDER_GAME_SERVICE = 3,
};

// Flags of Start and Open: this machine hosts.
constexpr int32_t DP_OPEN_HOST = 2;
// Session flags (mp_sessions[n].flags): a password is checked, joins are
// closed.
constexpr int32_t DP_SESSION_PASSWORD = 2;
constexpr int32_t DP_SESSION_JOINS_CLOSED = 0x20;

class DPWrapper {
public:
    static constexpr int32_t kMaxPlayers = 6;
    // How long a client waits for the host to answer its join request:
    // the host's silence limit, whose timer the connection screen starts
    // when it opens a join.
    static constexpr uint32_t kJoinWaitMs = 15000;

    // Join states.
    enum : int32_t {
        kIdle = 0,
        kConnectionLost = 1,
        kConnecting = 2,
        kJoinRequested = 3,
        kJoined = 4,
        kRejected = 5,
        kRoomUnavailable = 6,
        kRoomLeft = 7,
    };

    DPWrapper();
    ~DPWrapper();
    DPWrapper(const DPWrapper&) = delete;
    DPWrapper& operator=(const DPWrapper&) = delete;

    using ProviderCallback = void (*)(int32_t kind, const char* name, const char* description, void* user);
    // Kinds 1, 2 and 3, in that order.
    void EnumProviders(ProviderCallback callback, void* user);
    // The direct provider for kind 1, the online lobby's for kind 2; any
    // other leaves none; a transport set for the kind takes the place.
    // Nothing for the current kind.
    void SelectProvider(int32_t kind);
    // A provider that takes the place of the one made for the kinds it
    // stands in for (not owned; closed as the layer's own would be).
    // Setting another drops one in use.
    void SetTransport(CNetworkTransport* transport);
    CNetworkTransport* GetTransport() const { return m_pTransport; }
    IDPProvider* GetProvider() const { return m_pProvider; }
    int32_t Start(int32_t index, const char* lobbyName, int32_t flags);
    // Hosts (flags DP_OPEN_HOST) or steps a join of mp_sessions[index]:
    // DP_OK, DP_PENDING while the join runs, else why it failed.
    int32_t Open(int32_t index, int32_t flags, const char* name);
    // Handles one event of the provider: 1 when it handled one or more may
    // follow, 0 when nothing came (or without a provider or connection).
    int32_t Poll();
    // Empties mp_sessions and mp_sessions_jid, the players and the received
    // messages, and closes and deletes the provider.
    void Close();
    bool IsProviderActive();
    // The provider's own readiness; false without one.
    bool IsProviderReady();
    void RequestSessionDetails(int32_t index);

    using PlayerCallback = void (*)(int32_t id, int32_t kind, const char* name, int32_t flags, void* user);
    // Host: the lowest free id (0 when all six are taken: no record is
    // made). Client: the id the host gave, announced to the host with the
    // name (DP_NO_CONNECTION without a host connection). Flags bit 0 makes
    // it the local player.
    int32_t CreatePlayer(int32_t* id, const char* name, IDPPeer* peer, uint64_t user, int32_t flags);
    int32_t DestroyPlayer(int32_t id);
    // Every record with a name, in table order.
    int32_t EnumPlayers(PlayerCallback callback, void* user);
    // The message in an envelope to the player's connection (a client's
    // records all lead to the host, which relays it).
    int32_t Send(int32_t from, int32_t to, uint32_t flags, const uint8_t* bytes, uint32_t length);
    // The oldest received message: DP_OK, DP_NO_MESSAGE (all zero), or
    // DP_BUFFER_TOO_SMALL with the length it needs (the message stays).
    int32_t Receive(int32_t* from, int32_t* to, uint8_t* buffer, uint32_t* length);
    // Stores the session's flags; the provider is told whether joins are
    // open only when they change.
    void SetSessionFlags(int32_t index, int32_t flags);

    // What the provider reported (its packet is taken).
    void HandleEvent(DPEvent* event);

    int32_t GetJoinState() const { return m_nJoinState; }
    int32_t GetLocalPlayerId() const { return m_nLocalPlayerId; }
    uint32_t GetReceivedCount() const { return m_received.GetCount(); }
    const std::vector<DPPlayerInfo*>& GetPlayers() const { return m_players; }

private:
    void HandleDataPacket(DPEvent* event);
    void HandleControlPacket(DPEvent* event);
    // Act on a control packet that may come from its sender: null, or why
    // it is refused after all.
    const char* HandleHostControl(DPEvent* event, const DPControlFields& fields);
    const char* HandleClientControl(DPEvent* event, const DPControlFields& fields);
    // A set-player-info packet: the record takes the name and flags, the
    // sender hears it was stored.
    void StorePlayerInfo(DPPlayerInfo* record, const DPControlFields& fields, IDPPeer* peer);
    void AcceptJoin(DPEvent* event);
    void RejectJoin(DPEvent* event);
    void SendPlayerInfos(IDPPeer* peer);
    void SendSessionInfo(IDPPeer* peer);
    void SendSessionInfoPacket(IDPPeer* peer, int32_t players);
    void SendJoinRequest(IDPPeer* peer);
    void OnConnectedToHost(DPEvent* event);
    void AddRemotePlayer(const DPControlFields& fields, IDPPeer* peer);
    DPPlayerInfo* FindPlayer(int32_t id) const;
    // The connection a message to the player goes over; null (logged) for
    // an unknown id or this machine's own player.
    IDPPeer* ConnectionTo(int32_t id) const;
    DPPlayerInfo* FindPlayerByPeer(const IDPPeer* peer) const;
    void ClearPlayers();
    void DeleteProvider();
    // One line naming the refused packet (its type, for a control packet),
    // its length, its connection and why; the packet is freed.
    void Refuse(DPEvent* event, const char* reason);

    std::vector<DPPlayerInfo*> m_players;
    DPPacketQueue m_received;
    int32_t m_nSessionIndex = -1;
    IDPProvider* m_pProvider = nullptr;
    IDPPeer* m_pHostConnection = nullptr;
    int32_t m_nJoinState = kIdle;
    bool m_bHosting = false;
    int32_t m_nAssignedId = 0;
    int32_t m_nProviderKind = DP_PROVIDER_NONE;
    int32_t m_nLocalPlayerId = -1;
    CNetworkTransport* m_pTransport = nullptr;
};
