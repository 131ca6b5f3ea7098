#pragma once
// The derived statistics a creature snapshot carries or tests, by stat id.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/actions/CEffectiveStatsFields.h"

#include <cstdint>
#include <cstring>

namespace SnapshotStats {

constexpr int32_t kMaxHitPoints = 1;
constexpr int32_t kFirstArmour = 2; // 2 to 6
constexpr int32_t kHeldInPlace = 58;
constexpr int32_t kStat60 = 60;
constexpr int32_t kCannotMove = 70;
constexpr int32_t kExactPlacement = 75;
constexpr int32_t kStat175 = 175;
constexpr int32_t kTimeStopImmunity = 197;
// The miscellany group's stats, in wire order: 150, 75, 63, 169, 58.
constexpr int32_t kMiscellany[5] = {150, kExactPlacement, 63, 169, kHeldInPlace};

// Reads one statistic through its field, found once: a snapshot reads the
// same statistics of every creature on every pass.
class StatReader {
public:
    explicit StatReader(int32_t statId)
    {
        const EffectiveStatsFields::StatField& field = EffectiveStatsFields::FieldOf(statId);
        m_offset = field.m_offset;
        m_kind = field.m_kind;
    }
    int32_t operator()(const CEffectiveStats& stats) const
    {
        using EffectiveStatsFields::FieldKind;
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&stats.Block()) + m_offset;
        switch (m_kind) {
        case FieldKind::kI16: {
            int16_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case FieldKind::kU16: {
            uint16_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case FieldKind::kI32: {
            int32_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        default: return 0;
        }
    }

private:
    uint16_t m_offset = 0;
    EffectiveStatsFields::FieldKind m_kind = EffectiveStatsFields::FieldKind::kNone;
};

// Writes a statistic by its id, in the width its field has.
inline void PutStat(CEffectiveStats& stats, int32_t statId, int32_t value)
{
    using namespace EffectiveStatsFields;
    const StatField& field = FieldOf(statId);
    uint8_t* at = reinterpret_cast<uint8_t*>(&stats.Block()) + field.m_offset;
    if (field.m_kind == FieldKind::kI16 || field.m_kind == FieldKind::kU16) {
        const auto narrow = uint16_t(value);
        std::memcpy(at, &narrow, sizeof narrow);
    } else if (field.m_kind == FieldKind::kI32) {
        std::memcpy(at, &value, sizeof value);
    }
}

} // namespace SnapshotStats
