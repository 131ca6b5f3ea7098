#pragma once
// The action ids only creatures know: what each resolves as its target
// before its step (nothing, a creature, or any scripted object). Every id
// without an entry goes to the dispatcher all scripted objects share.

#include <cstddef>
#include <cstdint>

namespace CreatureActionTable {

enum : int16_t {
    kNone = -1,
    kAnyScripted = 0x01,
    kCreature = 0x31,
};

struct Entry {
    int16_t m_id;
    int16_t m_target;
};

// One past the highest id a script can name for a creature.
constexpr int16_t kIdLimit = 472;

// The entry of an id; null for ids the creature hands on (negative ones
// and those from kIdLimit up included).
const Entry* Find(int16_t actionId);

} // namespace CreatureActionTable
