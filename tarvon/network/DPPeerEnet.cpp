/*
 * Sends, names, opens and closes one ENet connection. Send has two paths: a packet that still
 * holds an ENet packet is queued again as that same ENet packet, while one with bytes of its own
 * is lent to a new ENet packet whose free callback deletes it. On both paths the caller gives its
 * packet up. Once m_pPeer is null, Send frees what it is given and GetName leaves an empty text.
 */
#include "tarvon/network/DPPeerEnet.h"

#include "pellix/base/PellixLog.h"

#include <cstdlib>
#include <cstring>

namespace {

// ENet sends the packet's own bytes and frees the packet when it is done
// with them, also when it could not queue them.
void FreeSentPacket(ENetPacket* packet)
{
    delete static_cast<DPPacket*>(packet->userData);
}

void DestroyReceivedPacket(void* packet)
{
    enet_packet_destroy(static_cast<ENetPacket*>(packet));
}

// Sends a packet ENet delivered (a message relayed unchanged) without a
// second ENet packet; it was complete when it came.
void SendReceived(ENetPeer* peer, uint8_t channel, ENetPacket* received, bool reliable)
{
    constexpr enet_uint32 kDelivery =
        ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    // The delivery bits of the first trip give way to this send's choice; the other flags stay as
    // ENet set them.
    received->flags = (received->flags & ~kDelivery) | (reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer, channel, received) != 0)
        enet_packet_destroy(received);
}

} // namespace

DPPacket* DPPeerEnet::WrapReceived(ENetPacket* received)
{
    return new DPPacket(received->data, received->dataLength, received->flags, &DestroyReceivedPacket, received);
}

void DPPeerEnet::Send(DPPacket* packet, uint8_t channel)
{
    if (m_pPeer == nullptr) {
        delete packet;
        return;
    }
    const bool reliable = (packet->m_nFlags & DP_PACKET_RELIABLE) != 0;
    // TakeOwner leaves the wrapper without its bytes, so it can go at once while ENet's packet
    // lives on.
    if (auto* received = static_cast<ENetPacket*>(packet->TakeOwner(&DestroyReceivedPacket))) {
        delete packet;
        SendReceived(m_pPeer, channel, received, reliable);
        return;
    }
    enet_uint32 flags = ENET_PACKET_FLAG_NO_ALLOCATE;
    if (reliable)
        flags |= ENET_PACKET_FLAG_RELIABLE;
    // NO_ALLOCATE makes ENet read m_pBytes in place, so the packet must outlive `out`: from the
    // callback on, destroying `out` is what deletes it. m_nFilled is sent, so room not yet written
    // stays behind.
    ENetPacket* out = enet_packet_create(packet->m_pBytes, size_t(packet->m_nFilled), flags);
    if (out == nullptr) {
        delete packet;
        return;
    }
    out->userData = packet;
    out->freeCallback = &FreeSentPacket;
    if (enet_peer_send(m_pPeer, channel, out) != 0)
        enet_packet_destroy(out);
}

void DPPeerEnet::Disconnect()
{
    if (m_pPeer != nullptr)
        enet_peer_disconnect(m_pPeer, 0);
    m_pPeer = nullptr;
}

void DPPeerEnet::GetName(char* buffer, uint32_t length)
{
    if (length == 0)
        return;
    buffer[0] = '\0';
    if (m_pPeer == nullptr || enet_address_get_host_ip(&m_pPeer->address, buffer, length) != 0)
        buffer[0] = '\0';
}

bool DPPeerEnet::Connect(const char* address)
{
    char text[kMaxAddressLength + 1];
    const size_t length = strnlen(address, kMaxAddressLength);
    memcpy(text, address, length);
    text[length] = '\0';
    ENetAddress target{};
    target.port = kDefaultPort;
    // "lobby:8000" leaves "lobby" to resolve and port 8000.
    if (char* colon = strchr(text, ':')) {
        *colon = '\0';
        target.port = enet_uint16(strtoul(colon + 1, nullptr, 10));
    }
    if (enet_address_set_host(&target, text) != 0) {
        PellixLog("DPPeerEnet: the address \"%s\" does not resolve; no connection is made", text);
        return false;
    }
    m_pPeer = enet_host_connect(m_pHost, &target, kChannels, 0);
    if (m_pPeer == nullptr) {
        PellixLog("DPPeerEnet: no connection to \"%s\" can start (no free peer)", text);
        return false;
    }
    return true;
}
