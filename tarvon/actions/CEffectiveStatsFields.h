#pragma once
// Where each stat id lies in the statistics block and how the block's fields
// merge: the tables the lookup by stat id and the merge walk.

#include <cstddef>
#include <cstdint>

namespace EffectiveStatsFields {

enum class FieldKind : uint8_t { kNone, kI16, kU16, kI32 };
enum class MergeKind : uint8_t { kAdd, kOr };

struct StatField {
    int32_t m_id = 0;
    uint16_t m_offset = 0;
    FieldKind m_kind = FieldKind::kNone;
};

// Consecutive fields of one width that merge alike.
struct MergeRun {
    uint16_t m_offset;
    uint16_t m_count;
    FieldKind m_kind;
    MergeKind m_merge;
};

constexpr int32_t kLastStat = 202;
// The critical bonus: computed, not held.
constexpr int32_t kComputedStat = 146;

// The field of a stat id; kind kNone for ids without one.
const StatField& FieldOf(int32_t statId);
const MergeRun* MergeRuns(size_t& count);

// The merge runs as masks over the block's 32-bit words, made once: the
// bits of added fields, the top bit of each added field and the bits of
// or-ed fields. Bits of neither keep their value. With them a merge is one
// pass over the words that adds each field within its own width.
struct MergeWordMasks {
    static constexpr size_t kWords = 752 / 4;
    uint32_t m_add[kWords] = {};
    uint32_t m_addTop[kWords] = {};
    uint32_t m_or[kWords] = {};
};
const MergeWordMasks& MergeMasks();

} // namespace EffectiveStatsFields
