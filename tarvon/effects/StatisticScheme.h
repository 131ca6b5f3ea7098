#pragma once
// The modifier scheme the statistic effects share: where a base field lies,
// how a statistic of a statistics block is read and written by its id in its
// own width, the percentage of param1, the clamp and the two finishes. Used
// by the statistic and hit-point effect classes only.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/actions/CEffectiveStatsFields.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace StatisticScheme {

// Param2 modes of the scheme.
constexpr int32_t kAdd = 0;
constexpr int32_t kSet = 1;
constexpr int32_t kPercent = 2;
// Derived statistic 202: drains and lowering effects leave abilities at 1.
constexpr uint32_t kStateBerserk = 0x2;

// A base field by its creature-file offset (the base statistics start 8
// bytes into the file); offsets are the classes' own constants.
inline uint8_t* BaseField(CGameSprite& target, int32_t fileOffset)
{
    static_assert(offsetof(CCreatureFileHeader, m_baseStats) == 8);
    return reinterpret_cast<uint8_t*>(&target.m_baseStats) + (fileOffset - 8);
}
inline uint8_t BaseByte(CGameSprite& target, int32_t fileOffset) { return *BaseField(target, fileOffset); }
inline int8_t BaseSignedByte(CGameSprite& target, int32_t fileOffset)
{
    return int8_t(*BaseField(target, fileOffset));
}
// One-byte base fields keep the low 8 bits of what is written.
inline void SetBaseByte(CGameSprite& target, int32_t fileOffset, int64_t value)
{
    *BaseField(target, fileOffset) = uint8_t(uint64_t(value) & 0xFF);
}
inline uint32_t BaseWord(CGameSprite& target, int32_t fileOffset)
{
    uint32_t value = 0;
    std::memcpy(&value, BaseField(target, fileOffset), sizeof value);
    return value;
}
inline void SetBaseWord(CGameSprite& target, int32_t fileOffset, uint32_t value)
{
    std::memcpy(BaseField(target, fileOffset), &value, sizeof value);
}

inline int32_t GetStat(const CEffectiveStats& stats, int32_t statId) { return stats.GetStat(statId); }
// Writes a statistic in the width of its field: 16-bit fields keep the low
// 16 bits.
inline void SetStat(CEffectiveStats& stats, int32_t statId, int64_t value)
{
    using namespace EffectiveStatsFields;
    const StatField& field = FieldOf(statId);
    uint8_t* at = reinterpret_cast<uint8_t*>(&stats.Block()) + field.m_offset;
    if (field.m_kind == FieldKind::kI16 || field.m_kind == FieldKind::kU16) {
        const auto narrow = uint16_t(uint64_t(value) & 0xFFFF);
        std::memcpy(at, &narrow, sizeof narrow);
    } else if (field.m_kind == FieldKind::kI32) {
        const auto wide = uint32_t(uint64_t(value) & 0xFFFFFFFF);
        std::memcpy(at, &wide, sizeof wide);
    }
}
// Adds, wrapping at the statistic's width.
inline void AddStat(CEffectiveStats& stats, int32_t statId, int64_t delta)
{
    SetStat(stats, statId, int64_t(GetStat(stats, statId)) + delta);
}

// The percentage param1 gives: its low 16 bits as a signed number, times x,
// over 100, truncated toward zero; Percent32 takes all 32 bits.
inline int64_t Percent(int32_t param1, int64_t x) { return int64_t(int16_t(param1 & 0xFFFF)) * x / 100; }
inline int64_t Percent32(int32_t param1, int64_t x) { return int64_t(param1) * x / 100; }
inline int32_t Low16(int32_t param1) { return int16_t(param1 & 0xFFFF); }

// The lower limit first, then the upper.
inline int64_t Clamp(int64_t value, int64_t low, int64_t high)
{
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

inline bool IsPermanent(const CGameEffect& effect) { return effect.m_durationType == CGameEffect::kTimingPermanent; }
// A permanent change is in the base statistics: the effect leaves and the
// pass runs again so that the new base shows before it ends.
inline void FinishPermanent(CGameEffect& effect)
{
    effect.m_done = 1;
    effect.m_bRecompute = 1;
}
inline void FinishNonPermanent(CGameEffect& effect) { effect.m_done = 0; }
inline void Finish(CGameEffect& effect)
{
    if (IsPermanent(effect))
        FinishPermanent(effect);
    else
        FinishNonPermanent(effect);
}

// A member of the scheme over a one-byte base field, with the departures
// some members have.
struct Member {
    int32_t stat;
    int32_t offset;
    int32_t low;
    int32_t high;
    // A non-permanent add of timing mode 9 goes to this bonus statistic
    // (32-bit) instead; 0 none.
    int32_t timing9Stat = 0;
    // Percentages over all 32 bits of param1: the non-permanent one, or
    // every one.
    bool percent32NonPermanent = false;
    bool percent32Always = false;
    // The non-permanent percentage is taken of the current statistic.
    bool percentOfCurrent = false;
};

// Runs the scheme on the target for param2 0 to 2; other modes do nothing.
int32_t ApplyMember(CGameEffect& effect, CGameSprite& target, const Member& member);
// The add of param2 0 with a given amount, shared by the random gains.
void AddToMember(CGameEffect& effect, CGameSprite& target, const Member& member, int32_t amount);
// The lower bound of an ability: 1 while derived statistic 202 of the
// active statistics is set.
int32_t AbilityFloor(const CGameSprite& target);

} // namespace StatisticScheme
