#pragma once
// The session layer's wire format. Game messages travel on the data channel
// in an envelope: the sender's player id at 0, the receiver's at 4 (int32
// each), then the message. Control packets travel on the control channel,
// always reliable, and begin with a uint16 type: types 1 to 4 are 138-byte
// blocks, 6 and 10 six bytes, the others the bare type. Integers are
// little-endian, texts zero-padded to their 64-byte fields (a text that
// fills its field has no terminator there). Every field is written and read
// on its own, byte by byte.

#include <cstdint>

class DPPacket;

enum : uint16_t {
    DP_CONTROL_SESSION_INFO = 1,
    DP_CONTROL_JOIN_REQUEST = 2,
    DP_CONTROL_PLAYER_INFO = 3,
    DP_CONTROL_SET_PLAYER_INFO = 4,
    DP_CONTROL_PLAYER_INFO_STORED = 5,
    DP_CONTROL_JOIN_ACCEPTED = 6,
    DP_CONTROL_JOIN_REJECTED = 7,
    DP_CONTROL_ROOM_UNAVAILABLE = 8,
    DP_CONTROL_ROOM_LEFT = 9,
    DP_CONTROL_PLAYER_DESTROYED = 10,
};

constexpr uint32_t DP_ENVELOPE_SIZE = 8;
constexpr uint32_t DP_CONTROL_TEXT_SIZE = 64;
constexpr uint32_t DP_CONTROL_BLOCK_SIZE = 138;
constexpr uint32_t DP_CONTROL_ID_SIZE = 6;
constexpr uint32_t DP_CONTROL_BARE_SIZE = 2;

// A control packet's fields by offset: the int32 at 2 (a session index or
// a player id), the texts at 6 and 70 (name, then password or address) and
// the int32 at 134 (a player count or flags). A type uses those its layout
// holds.
struct DPControlFields {
    uint16_t m_nType = 0;
    int32_t m_nValue = 0;
    // Terminated copies of the 64-byte fields.
    char m_first[DP_CONTROL_TEXT_SIZE + 1] = {};
    char m_second[DP_CONTROL_TEXT_SIZE + 1] = {};
    int32_t m_nTail = 0;
};

// The length of a type's layout; a client's bare reply to a join request
// is not a join request. Unknown types have the bare length.
uint32_t DPControlLayoutSize(uint16_t type);
// A reliable packet holding the fields in the type's layout.
DPPacket* DPWriteControl(const DPControlFields& fields);
// The bare type alone (a client's reply to a join request).
DPPacket* DPWriteBareControl(uint16_t type);
// Reads the type and the fields of its layout; false when the bytes are
// shorter than that layout (or than a type).
bool DPReadControl(const uint8_t* bytes, uint64_t size, DPControlFields* fields);

void DPWriteEnvelope(uint8_t* out, int32_t from, int32_t to);
int32_t DPReadInt32(const uint8_t* in);
