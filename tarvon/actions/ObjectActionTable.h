#pragma once
// The action ids every scripted object knows: for each, whether the
// dispatcher carries it out itself or calls a handler, and what kind of
// object it resolves as its target before the step.

#include <cstddef>
#include <cstdint>

namespace ObjectActionTable {

// Target kinds: nothing, the target whatever it is, or an object type code
// (1 any scripted object, else that exact type).
enum : int16_t {
    kNone = -1,
    kCurrent = -2,
    kAnyScripted = 0x01,
    kAmbientSound = 0x10,
    kContainer = 0x11,
    kSpawnPoint = 0x20,
    kDoor = 0x21,
    kStatic = 0x30,
    kCreature = 0x31,
    kRegion = 0x41,
    kTiled = 0x51,
};

struct Entry {
    int16_t m_id;
    bool m_bInline;
    int16_t m_target;
};

// The highest id with an entry.
constexpr int16_t kLastId = 469;

// The entry of an id; null for ids without one (negative ones and those
// past the last included).
const Entry* Find(int16_t actionId);
// Every entry in id order.
const Entry* Entries(size_t& count);

} // namespace ObjectActionTable
