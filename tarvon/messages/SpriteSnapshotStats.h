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

// The block's fields of the statistics a snapshot reads and writes, named
// by their stat ids above: a snapshot of every creature is built on every
// pass, so they are read in place rather than looked up by id.
constexpr int16_t CEffectiveStatsBlock::*kMaxHitPointsField = &CEffectiveStatsBlock::m_maxHitPoints;
constexpr int16_t CEffectiveStatsBlock::*kArmourFields[5] = {
    &CEffectiveStatsBlock::m_armorClass, &CEffectiveStatsBlock::m_acCrushing, &CEffectiveStatsBlock::m_acMissile,
    &CEffectiveStatsBlock::m_acPiercing, &CEffectiveStatsBlock::m_acSlashing};
constexpr int32_t CEffectiveStatsBlock::*kMiscellanyFields[5] = {
    &CEffectiveStatsBlock::m_summonDisable, &CEffectiveStatsBlock::m_doNotJump, &CEffectiveStatsBlock::m_sanctuary,
    &CEffectiveStatsBlock::m_disableCircle, &CEffectiveStatsBlock::m_held};
constexpr int16_t CEffectiveStatsBlock::*kStat60Field = &CEffectiveStatsBlock::m_translucency;
constexpr int32_t CEffectiveStatsBlock::*kStat175Field = &CEffectiveStatsBlock::m_backstabImmunity;
constexpr int32_t CEffectiveStatsBlock::*kCannotMoveField = &CEffectiveStatsBlock::m_casterPaused;
constexpr int32_t CEffectiveStatsBlock::*kTimeStopImmunityField = &CEffectiveStatsBlock::m_timeStopImmunity;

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
