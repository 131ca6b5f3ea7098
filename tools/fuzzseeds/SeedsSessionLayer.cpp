// Inputs of the session layer's target: a role byte, then events naming a
// connection and a channel, received ones with a 16-bit length and the
// packet, as the data kit writes the session layer's packets.
#include "tools/datakit/SessionPacketWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

namespace {

std::string Event(uint8_t kind, uint8_t connection, uint8_t channel)
{
    return std::string{char(kind), char(connection), char(channel)};
}

std::string Received(uint8_t connection, uint8_t channel, const std::string& packet)
{
    const size_t n = packet.size();
    return Event(3, connection, channel) + char(n & 0xFF) + char(n >> 8) + packet;
}

} // namespace

Seeds SessionLayerSeeds()
{
    const std::string hostRole(1, '\x01');
    const std::string clientRole(1, '\x00');
    // A host's first two connections join; a client connects to its host
    // and is taken in as player 2.
    const std::string joined = Event(1, 1, 1) + Received(1, 1, datakit::JoinRequestPacket(1, "fuzz", "pw")) +
                               Event(1, 2, 1) + Received(2, 1, datakit::JoinRequestPacket(1, "fuzz", "pw"));
    const std::string connected = Event(1, 1, 1) + Received(1, 1, datakit::SessionInfoPacket(2)) +
                                  Received(1, 1, datakit::PlayerInfoPacket(3, 1, "host", "", 1)) +
                                  Received(1, 1, datakit::PlayerIdPacket(6, 2));
    const std::string controls[] = {
        datakit::SessionInfoPacket(3),
        datakit::JoinRequestPacket(1, "fuzz", "wrong"),
        datakit::PlayerInfoPacket(3, 3, "Rook", "10.0.0.3", 0),
        datakit::PlayerInfoPacket(4, 2, std::string(64, 'n'), std::string(64, 'a'), 1),
        datakit::BareControlPacket(5),
        datakit::PlayerIdPacket(6, 4),
        datakit::BareControlPacket(7),
        datakit::BareControlPacket(8),
        datakit::BareControlPacket(9),
        datakit::PlayerIdPacket(10, 2),
        datakit::BareControlPacket(11),
    };
    Seeds seeds;
    for (const std::string& control : controls) {
        seeds.push_back(hostRole + joined + Received(1, 1, control));
        seeds.push_back(clientRole + connected + Received(1, 1, control));
        seeds.push_back(clientRole + connected + Received(0, 1, control));
    }
    for (const std::string& role : {hostRole, clientRole}) {
        const std::string before = role == hostRole ? joined : connected;
        seeds.push_back(role + before + Received(1, 0, datakit::SessionEnvelope(2, 3, "to three")));
        seeds.push_back(role + before + Received(1, 0, datakit::SessionEnvelope(2, 1, "to the host")));
        seeds.push_back(role + before + Received(2, 0, datakit::SessionEnvelope(2, 1, "forged")));
        seeds.push_back(role + before + Received(1, 2, datakit::SessionEnvelope(2, 1, "elsewhere")));
        seeds.push_back(role + before + Event(2, 1, 1) + Received(2, 0, datakit::SessionEnvelope(3, 1, "after")));
        seeds.push_back(role + before + Event(2, 0, 1));
    }
    return seeds;
}

} // namespace fuzzseeds
