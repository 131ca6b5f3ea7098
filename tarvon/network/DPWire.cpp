/*
 * Turns control packets into bytes and back, and writes the addresses of the message envelope.
 * DPControlLayoutSize decides which fields a type has, and both the writer and the reader follow
 * its answer, so a new type with more than a bare type needs a case there first. The small helpers
 * place integers byte by byte, which keeps the format independent of the machine's byte order and
 * of struct padding.
 */
#include "tarvon/network/DPWire.h"

#include "tarvon/network/DPPacket.h"

#include <cstring>

namespace {

constexpr uint32_t kValueOffset = 2;
constexpr uint32_t kFirstTextOffset = 6;
constexpr uint32_t kSecondTextOffset = 70;
// The offsets follow from the field sizes: 6 + 64 = 70, 70 + 64 = 134, and the last int32 ends at
// 138, the block size.
constexpr uint32_t kTailOffset = 134;

void PutU16(uint8_t* out, uint16_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
}

void PutI32(uint8_t* out, int32_t value)
{
    // Shifting the unsigned form keeps negative values well defined: -2 is written as FE FF FF FF.
    const uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(bits >> (8 * i));
}

uint16_t GetU16(const uint8_t* in)
{
    return uint16_t(in[0] | (in[1] << 8));
}

void PutText(uint8_t* out, const char* text)
{
    const size_t length = strnlen(text, DP_CONTROL_TEXT_SIZE);
    memcpy(out, text, length);
    // The rest of the field is cleared, so no bytes of an earlier text remain behind a shorter
    // one.
    memset(out + length, 0, DP_CONTROL_TEXT_SIZE - length);
}

void GetText(const uint8_t* in, char* out)
{
    memcpy(out, in, DP_CONTROL_TEXT_SIZE);
    // The terminator goes behind the 64 copied bytes, so out must hold 65, as the fields of
    // DPControlFields do.
    out[DP_CONTROL_TEXT_SIZE] = '\0';
}

} // namespace

uint32_t DPControlLayoutSize(uint16_t type)
{
    switch (type) {
    case DP_CONTROL_SESSION_INFO:
    case DP_CONTROL_JOIN_REQUEST:
    case DP_CONTROL_PLAYER_INFO:
    case DP_CONTROL_SET_PLAYER_INFO:
        return DP_CONTROL_BLOCK_SIZE;
    case DP_CONTROL_JOIN_ACCEPTED:
    case DP_CONTROL_PLAYER_DESTROYED:
        return DP_CONTROL_ID_SIZE;
    default:
        return DP_CONTROL_BARE_SIZE;
    }
}

DPPacket* DPWriteControl(const DPControlFields& fields)
{
    const uint32_t size = DPControlLayoutSize(fields.m_nType);
    // Unused fields stay zero: session info carries only its count, a join
    // request nothing after its password.
    uint8_t bytes[DP_CONTROL_BLOCK_SIZE] = {};
    const bool sessionInfo = fields.m_nType == DP_CONTROL_SESSION_INFO;
    PutU16(bytes, fields.m_nType);
    // Applies to the six-byte layout and the block alike. An accepted join with id 3 becomes 06 00
    // 03 00 00 00.
    if (size >= DP_CONTROL_ID_SIZE && !sessionInfo)
        PutI32(bytes + kValueOffset, fields.m_nValue);
    if (size == DP_CONTROL_BLOCK_SIZE && !sessionInfo) {
        PutText(bytes + kFirstTextOffset, fields.m_first);
        PutText(bytes + kSecondTextOffset, fields.m_second);
    }
    if (size == DP_CONTROL_BLOCK_SIZE && fields.m_nType != DP_CONTROL_JOIN_REQUEST)
        PutI32(bytes + kTailOffset, fields.m_nTail);
    auto* packet = new DPPacket(size, DP_PACKET_RELIABLE);
    packet->Append(bytes, size);
    return packet;
}

// Does not consult the layout table: type 2 comes out here as the two bytes 02 00, while
// DPWriteControl would make a 138-byte block of it.
DPPacket* DPWriteBareControl(uint16_t type)
{
    uint8_t bytes[DP_CONTROL_BARE_SIZE];
    PutU16(bytes, type);
    auto* packet = new DPPacket(sizeof bytes, DP_PACKET_RELIABLE);
    packet->Append(bytes, sizeof bytes);
    return packet;
}

bool DPReadControl(const uint8_t* bytes, uint64_t size, DPControlFields* fields)
{
    *fields = DPControlFields{};
    if (size < DP_CONTROL_BARE_SIZE)
        return false;
    fields->m_nType = GetU16(bytes);
    const uint32_t layout = DPControlLayoutSize(fields->m_nType);
    // The type is already stored when this fails, so a caller can still tell which packet was too
    // short. Bytes beyond the layout are ignored.
    if (size < layout)
        return false;
    if (layout >= DP_CONTROL_ID_SIZE)
        fields->m_nValue = DPReadInt32(bytes + kValueOffset);
    if (layout == DP_CONTROL_BLOCK_SIZE) {
        GetText(bytes + kFirstTextOffset, fields->m_first);
        GetText(bytes + kSecondTextOffset, fields->m_second);
        fields->m_nTail = DPReadInt32(bytes + kTailOffset);
    }
    return true;
}

void DPWriteEnvelope(uint8_t* out, int32_t from, int32_t to)
{
    PutI32(out, from);
    PutI32(out + 4, to);
}

int32_t DPReadInt32(const uint8_t* in)
{
    // Each byte is widened to unsigned before its shift, as a top byte of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    return int32_t(uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24));
}
