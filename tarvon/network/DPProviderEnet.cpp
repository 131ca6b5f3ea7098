/*
 * Runs one ENet host, either listening for players or holding a client's single connection, and
 * turns ENet's events into session events. Connect and Host each need m_pHost to be null, so a
 * Close must come between two sessions. Poll reports at most one event a call, and its Report
 * methods keep m_peers, which maps ENet's peers to the provider's, in step. A connection that ends
 * is not deleted on the spot but passed to Retire, and the next Poll or the destructor deletes it.
 */
#include "tarvon/network/DPProviderEnet.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/network/DPSessionTable.h"

#include <algorithm>

DPProviderEnet::DPProviderEnet()
{
    m_bInitialised = enet_initialize() == 0;
    if (!m_bInitialised)
        PellixLog("DPProviderEnet: ENet could not be initialised");
    DPSessionAddEntry("direct");
}

DPProviderEnet::~DPProviderEnet()
{
    if (m_pHost != nullptr)
        enet_host_destroy(m_pHost);
    // A client's connection can be both in m_peers and in m_pHostConnection. Going through Retire,
    // which lists a peer once, keeps it from being deleted twice.
    for (auto& entry : m_peers)
        Retire(entry.second);
    if (m_pHostConnection != nullptr)
        Retire(m_pHostConnection);
    for (DPPeerEnet* peer : m_retired)
        delete peer;
    if (m_bInitialised)
        enet_deinitialize();
}

void DPProviderEnet::Connect(int32_t index, const char* name)
{
    (void)name;
    char address[DPPeerEnet::kMaxAddressLength + 1];
    if (!DPSessionGetText(index, "name", address, sizeof address)) {
        PellixLog("DPProviderEnet: session %d names no address to connect to", int(index));
        return;
    }
    if (m_pHost != nullptr) {
        PellixLog("DPProviderEnet: already connected or hosting; no second connection to \"%s\"", address);
        return;
    }
    m_pHost = enet_host_create(nullptr, 1, DPPeerEnet::kChannels, 0, 0);
    if (m_pHost == nullptr) {
        PellixLog("DPProviderEnet: no ENet host for a connection to \"%s\"", address);
        return;
    }
    m_pHostConnection = new DPPeerEnet(m_pHost);
    // A failure leaves m_pHost in place: Poll needs it to get as far as reporting the failure, and
    // IsActive stays true until Close.
    m_bConnectFailed = !m_pHostConnection->Connect(address);
}

void DPProviderEnet::Host(int32_t index, const char* name)
{
    (void)name;
    const int32_t port = DPSessionGetInt(index, "port");
    const int32_t maxPlayers = DPSessionGetInt(index, "max_players");
    if (port == 0 || maxPlayers == 0)
        return;
    if (m_pHost != nullptr) {
        PellixLog("DPProviderEnet: already connected or hosting; no host on port %d", int(port));
        return;
    }
    if (port < 0 || port > 0xFFFF) {
        PellixLog("DPProviderEnet: no host on port %d: not a port", int(port));
        return;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = enet_uint16(port);
    // ENet refuses peer counts it cannot hold (a negative one included).
    m_pHost = enet_host_create(&address, size_t(maxPlayers), DPPeerEnet::kChannels, 0, 0);
    if (m_pHost == nullptr) {
        PellixLog("DPProviderEnet: no host on port %d for %d players", int(port), int(maxPlayers));
        return;
    }
    m_bHosting = true;
}

bool DPProviderEnet::Poll(DPEvent* event)
{
    *event = DPEvent{};
    // These peers were named by events of the previous poll at the latest, so a caller must not
    // keep an event's peer past the next call. This comes before the check for a host, so peers
    // retired by Close go as well.
    for (DPPeerEnet* peer : m_retired)
        delete peer;
    m_retired.clear();
    if (m_pHost == nullptr)
        return false;
    // The caller learns of a failed start the same way as of a lost connection. The flag is
    // cleared first, so it is reported once.
    if (m_bConnectFailed) {
        m_bConnectFailed = false;
        event->m_nKind = DP_EVENT_DISCONNECTED;
        event->m_nChannel = DP_CHANNEL_CONTROL;
        event->m_pPeer = m_pHostConnection;
        if (m_pHostConnection != nullptr)
            Retire(m_pHostConnection);
        m_pHostConnection = nullptr;
        return true;
    }
    ENetEvent received;
    const int result = enet_host_service(m_pHost, &received, 0);
    if (result < 0) {
        PellixLog("DPProviderEnet: serving the ENet host failed");
        return false;
    }
    if (result == 0)
        return false;
    switch (received.type) {
    case ENET_EVENT_TYPE_CONNECT:
        ReportConnect(received.peer, event);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        ReportDisconnect(received.peer, event);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        ReportReceive(received, event);
        break;
    default:
        break;
    }
    return true;
}

void DPProviderEnet::Close()
{
    if (m_pHostConnection != nullptr) {
        m_pHostConnection->Disconnect();
        Retire(m_pHostConnection);
    }
    for (auto& entry : m_peers) {
        entry.second->Disconnect();
        Retire(entry.second);
    }
    // The connections are already retired, so the loop below reads ENet's own peer states instead
    // of this table.
    m_peers.clear();
    m_pHostConnection = nullptr;
    m_bConnectFailed = false;
    if (m_pHost != nullptr) {
        uint32_t dropped = 0;
        uint32_t lastEvent = PellixGetTicks();
        // Each event restarts the quiet time: with the last one at tick 500 and no more after it,
        // the loop gives up at 1500, even if a remote side has not answered.
        while (HasOpenConnections() && PellixGetTicks() - lastEvent < kCloseQuietMs) {
            ENetEvent received;
            const int result = enet_host_service(m_pHost, &received, 0);
            if (result < 0)
                break;
            if (result == 0) {
                PellixSleep(1);
                continue;
            }
            lastEvent = PellixGetTicks();
            if (received.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(received.packet);
                ++dropped;
            } else if (received.type == ENET_EVENT_TYPE_CONNECT) {
                // Nobody joins a session that is closing.
                enet_peer_disconnect(received.peer, 0);
            }
        }
        if (dropped > 0)
            PellixLog("DPProviderEnet: %u received packets dropped while closing", unsigned(dropped));
        // Destroying the host also frees packets still queued for sending, through the callback
        // that Send gave them.
        enet_host_destroy(m_pHost);
        m_pHost = nullptr;
    }
    m_bHosting = false;
}

DPPeerEnet* DPProviderEnet::FindPeer(ENetPeer* peer) const
{
    const auto found = m_peers.find(peer);
    return found == m_peers.end() ? nullptr : found->second;
}

void DPProviderEnet::Retire(DPPeerEnet* peer)
{
    if (std::find(m_retired.begin(), m_retired.end(), peer) == m_retired.end())
        m_retired.push_back(peer);
}

void DPProviderEnet::ReportConnect(ENetPeer* peer, DPEvent* event)
{
    event->m_nKind = DP_EVENT_CONNECTED;
    event->m_nChannel = DP_CHANNEL_CONTROL;
    // ENet has already accepted the connection by now, so refusing means disconnecting it again.
    // It gets no entry in m_peers; its later disconnect event finds no connection and names no
    // peer.
    if (m_bHosting && !m_bAcceptJoins) {
        char name[64];
        enet_address_get_host_ip(&peer->address, name, sizeof name);
        PellixLog("DPProviderEnet: refused a connection from %s:%u: joins are closed", name, unsigned(peer->address.port));
        enet_peer_disconnect(peer, 0);
        return;
    }
    DPPeerEnet* connection = nullptr;
    // A client made its connection object in Connect, before ENet confirmed it. Using that object
    // again keeps pointers the caller already has valid.
    if (!m_bHosting && m_pHostConnection != nullptr && m_pHostConnection->GetEnetPeer() == peer) {
        connection = m_pHostConnection;
    } else {
        // An entry left for a slot that ENet hands out again.
        if (DPPeerEnet* stale = FindPeer(peer))
            Retire(stale);
        connection = new DPPeerEnet(m_pHost, peer);
        if (!m_bHosting) {
            if (m_pHostConnection != nullptr)
                Retire(m_pHostConnection);
            m_pHostConnection = connection;
        }
    }
    // From here on FindPeer knows the connection; ReportReceive drops packets from peers that are
    // not in this table.
    m_peers[peer] = connection;
    event->m_pPeer = connection;
}

void DPProviderEnet::ReportDisconnect(ENetPeer* peer, DPEvent* event)
{
    event->m_nKind = DP_EVENT_DISCONNECTED;
    event->m_nChannel = DP_CHANNEL_CONTROL;
    DPPeerEnet* connection = FindPeer(peer);
    // A client's connection that ends before its connect event has no entry yet and is found
    // through m_pHostConnection instead.
    if (connection != nullptr)
        m_peers.erase(peer);
    else if (m_pHostConnection != nullptr && m_pHostConnection->GetEnetPeer() == peer)
        connection = m_pHostConnection;
    if (connection == nullptr)
        return;
    // ENet may give this peer slot to another connection, so the object must let go of it before
    // it is retired; a late Send then just frees its packet.
    connection->Forget();
    if (connection == m_pHostConnection)
        m_pHostConnection = nullptr;
    Retire(connection);
    event->m_pPeer = connection;
}

void DPProviderEnet::ReportReceive(const ENetEvent& received, DPEvent* event)
{
    DPPeerEnet* connection = FindPeer(received.peer);
    if (connection == nullptr) {
        PellixLog("DPProviderEnet: dropped a packet of %u bytes from a connection it does not hold",
                  unsigned(received.packet->dataLength));
        enet_packet_destroy(received.packet);
        return;
    }
    // The wrapper takes over ENet's packet without copying, and nothing here frees it afterwards:
    // whoever receives the event has to delete it or send it on.
    DPPacket* packet = DPPeerEnet::WrapReceived(received.packet);
    event->m_nKind = DP_EVENT_RECEIVED;
    event->m_pPeer = connection;
    event->m_nChannel = received.channelID;
    event->m_pPacket = packet;
}

bool DPProviderEnet::HasOpenConnections() const
{
    for (size_t i = 0; i < m_pHost->peerCount; ++i)
        if (m_pHost->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
            return true;
    return false;
}
