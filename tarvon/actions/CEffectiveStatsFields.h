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

} // namespace EffectiveStatsFields
