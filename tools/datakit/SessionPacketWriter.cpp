/*
 * Builds session packets as plain byte strings that can be nested: a control packet starts with
 * its 16-bit type, and TunnelFrame or SessionEnvelope can put a prefix before a finished one.
 */
#include "tools/datakit/SessionPacketWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

constexpr size_t kText = 64;

} // namespace

std::string SessionEnvelope(int32_t from, int32_t to, const std::string& message)
{
    ByteWriter w;
    w.I32(from);
    w.I32(to);
    w.Bytes(message);
    return w.Str();
}

std::string SessionInfoPacket(int32_t players)
{
    ByteWriter w;
    w.U16(1);
    // Filler that places the player count at offset 134 and makes the packet 138 bytes long.
    w.Fixed("", 132);
    w.I32(players);
    return w.Str();
}

std::string JoinRequestPacket(int32_t sessionIndex, const std::string& name, const std::string& password)
{
    ByteWriter w;
    w.U16(2);
    w.I32(sessionIndex);
    // Both texts take their full 64 bytes whatever their length, so the password always starts at
    // offset 70.
    w.Fixed(name, kText);
    w.Fixed(password, kText);
    w.I32(0);
    return w.Str();
}

std::string PlayerInfoPacket(uint16_t type, int32_t id, const std::string& name, const std::string& address,
                             int32_t flags)
{
    ByteWriter w;
    w.U16(type);
    w.I32(id);
    w.Fixed(name, kText);
    w.Fixed(address, kText);
    w.I32(flags);
    return w.Str();
}

std::string PlayerIdPacket(uint16_t type, int32_t id)
{
    ByteWriter w;
    w.U16(type);
    w.I32(id);
    return w.Str();
}

std::string BareControlPacket(uint16_t type)
{
    ByteWriter w;
    w.U16(type);
    return w.Str();
}

std::string TunnelHeader(uint32_t length, uint8_t channel)
{
    ByteWriter w;
    w.U32(length);
    w.U8(channel);
    // Three zero bytes round the header up to 8.
    w.U8(0);
    w.U16(0);
    return w.Str();
}

std::string TunnelFrame(uint8_t channel, const std::string& packet)
{
    // The length counts the packet alone, so a 6-byte packet makes a 14-byte frame.
    return TunnelHeader(uint32_t(packet.size()), channel) + packet;
}

} // namespace datakit
