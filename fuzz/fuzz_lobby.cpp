// What the online lobby takes from other machines and the servers. The
// first byte picks the reader:
// 0: a tunnel's byte stream, cut into slices where the input says (each
//    slice a length byte and that many bytes), fed to a lobby peer's
//    assembly, then what it queued drained as the provider's poll does;
// 1: XML text read as a tunnel offer;
// 2: a room node and a lobby text (split at the first zero byte) through
//    the lobby filter and the version reader.
#include "pellix/base/PellixLog.h"
#include "tarvon/network/DPPeerJingle.h"
#include "tarvon/network/LobbyRoomNames.h"
#include "tarvon/network/TunnelOffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

int FeedPeer(const uint8_t* data, size_t size)
{
    DPPeerJingle peer(nullptr, buzz::Jid("room@conference.lobby.test/peer"));
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        if (!peer.Assemble(data + at, length))
            break;
        at += length;
    }
    uint64_t bytes = 0;
    while (peer.FrontSize() != 0) {
        DPPacket* packet = peer.Front();
        bytes += packet->m_nSize;
        delete packet;
    }
    while (DPPacket* packet = peer.TakeControl()) {
        bytes += packet->m_nSize;
        delete packet;
    }
    return bytes > size ? 1 : 0;
}

int ReadOffer(const uint8_t* data, size_t size)
{
    buzz::StanzaPtr stanza = buzz::ParseStanza(std::string(reinterpret_cast<const char*>(data), size));
    if (!stanza)
        return 0;
    TunnelOffer offer;
    std::string problem;
    if (!ReadTunnelOffer(stanza.get(), &offer, &problem))
        return 0;
    return offer.candidates.size() > TunnelOffer::kMaxCandidates ? 1 : 0;
}

int FilterRoom(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t zero = text.find('\0');
    const std::string node = text.substr(0, zero);
    const std::string lobby = zero == std::string::npos ? "a-b-c" : text.substr(zero + 1);
    const bool matches = LobbyRoomMatches(node, lobby, "ipv4");
    return LobbyRoomVersion(node).size() > node.size() || (matches && node.empty()) ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0:
        return FeedPeer(data + 1, size - 1);
    case 1:
        return ReadOffer(data + 1, size - 1);
    default:
        return FilterRoom(data + 1, size - 1);
    }
}
