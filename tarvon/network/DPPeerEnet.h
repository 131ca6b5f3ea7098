#pragma once
// One connection of the direct provider: an ENet peer of the provider's
// ENet host, with two channels. The provider delivers received packets in
// its events, so the peer's own receive queue stays empty.

#include "tarvon/network/IDPProvider.h"

#include <enet/enet.h>

class DPPeerEnet : public IDPPeer {
public:
    static constexpr uint16_t kDefaultPort = 47630;
    static constexpr uint32_t kMaxAddressLength = 128;
    static constexpr size_t kChannels = 2;

    explicit DPPeerEnet(ENetHost* host, ENetPeer* peer = nullptr) : m_pPeer(peer), m_pHost(host) {}

    // A packet ENet delivered, kept with its bytes instead of copied; ENet's
    // packet goes with it. Sent on, ENet's packet itself is queued again.
    static DPPacket* WrapReceived(ENetPacket* received);

    // Queued on the channel, reliable when the packet's flags ask for it;
    // the packet is freed. Nothing is sent without a connection.
    void Send(DPPacket* packet, uint8_t channel) override;
    DPPacket* Front() override { return m_received.Front(); }
    uint64_t FrontSize() override { return m_received.IsEmpty() ? 0 : m_received.Front()->m_nSize; }
    // Asks ENet to close the connection and forgets it.
    void Disconnect() override;
    // The remote address as dotted text (empty without a connection).
    void GetName(char* buffer, uint32_t length) override;
    // "host[:port]" (at most 128 characters, the port as 16 bits, 47630
    // without one): resolves the host and starts a connection with two
    // channels. False when the host does not resolve or ENet has no peer
    // left for it.
    bool Connect(const char* address) override;
    // Drops the oldest packet of the receive queue.
    void PopFront() { delete m_received.Pop(); }

    ENetPeer* GetEnetPeer() const { return m_pPeer; }
    // The connection is gone (ENet reported its end): nothing more to close.
    void Forget() { m_pPeer = nullptr; }

private:
    DPPacketQueue m_received;
    ENetPeer* m_pPeer;
    ENetHost* m_pHost;
};
