#pragma once
// Session-layer packets as texts, for the lobby's tests: a packet made of
// bytes, and a packet's bytes taken (the packet freed).

#include "tarvon/network/DPPacket.h"

#include <string>

inline DPPacket* LobbyPacket(const std::string& bytes)
{
    auto* packet = new DPPacket(bytes.size(), DP_PACKET_RELIABLE);
    packet->Append(bytes.data(), bytes.size());
    return packet;
}

inline std::string TakeLobbyPacket(DPPacket* packet)
{
    std::string bytes(reinterpret_cast<const char*>(packet->m_pBytes), size_t(packet->m_nFilled));
    delete packet;
    return bytes;
}
