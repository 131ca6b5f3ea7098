#pragma once
// The session layer's packets as they travel between machines: the
// envelope of a game message (data channel) and the control packets
// (control channel), written from the format's tables. Integers are
// little-endian, texts zero-padded to 64 bytes (a text of 64 characters
// fills its field without a terminator).

#include <cstdint>
#include <string>

namespace datakit {

// Sender id, receiver id, then the message.
std::string SessionEnvelope(int32_t from, int32_t to, const std::string& message);
// Type 1: 132 zero bytes, then the player count at 134 (138 bytes).
std::string SessionInfoPacket(int32_t players);
// Type 2: the session index, the session name and the password (138 bytes).
std::string JoinRequestPacket(int32_t sessionIndex, const std::string& name, const std::string& password);
// Type 3 (player info) or 4 (set player info): id, name, address, flags
// (138 bytes).
std::string PlayerInfoPacket(uint16_t type, int32_t id, const std::string& name, const std::string& address,
                             int32_t flags);
// Type 6 (join accepted) or 10 (player destroyed) with its id (6 bytes).
std::string PlayerIdPacket(uint16_t type, int32_t id);
// The bare type (2 bytes): 5, 7, 8, 9, a client's reply to a join request.
std::string BareControlPacket(uint16_t type);

// A lobby tunnel's frame: the length as a uint32, the channel, three zero
// bytes, then the packet (TunnelHeader alone announces any length).
std::string TunnelHeader(uint32_t length, uint8_t channel);
std::string TunnelFrame(uint8_t channel, const std::string& packet);

} // namespace datakit
