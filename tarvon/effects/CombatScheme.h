#pragma once
// What the combat, speed and casting effects share beyond the statistic
// scheme: two-byte base fields, the attacks-per-round arithmetic the attack
// effect does in whole and half attacks, and the opponent kind that the
// bonuses against kinds of creature are built with.

#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstring>

namespace CombatScheme {

// A signed two-byte base field by its creature-file offset.
inline int16_t BaseShort(CGameSprite& target, int32_t fileOffset)
{
    int16_t value = 0;
    std::memcpy(&value, StatisticScheme::BaseField(target, fileOffset), sizeof value);
    return value;
}
inline void SetBaseShort(CGameSprite& target, int32_t fileOffset, int64_t value)
{
    const auto narrow = uint16_t(uint64_t(value) & 0xFFFF);
    std::memcpy(StatisticScheme::BaseField(target, fileOffset), &narrow, sizeof narrow);
}

// A number of attacks as its code, its magnitude first limited to five: an
// effect that would give more than five attacks a round gives five, where
// the statistics' own merge (which drops a count it cannot encode) would
// give none.
inline int16_t EncodeAttacksLimited(float count)
{
    if (count > 5.0f)
        count = 5.0f;
    if (count < -5.0f)
        count = -5.0f;
    return CEffectiveStats::CountToAttacks(count);
}

// The opponent kind of a bonus against kinds of creature: every object,
// or those whose identifier `param2` names (2 EA, 3 GENERAL, 4 RACE,
// 5 CLASS, 6 SPECIFIC, 7 GENDER, 8 ALIGNMENT) equal to param1's low byte.
inline CAIObjectType OpponentKind(int32_t param2, int32_t param1)
{
    CAIObjectType kind = CAIObjectType::AnyObject;
    const auto value = uint8_t(param1 & 0xFF);
    switch (param2) {
    case 2: kind.m_ea = value; break;
    case 3: kind.m_general = value; break;
    case 4: kind.m_race = value; break;
    case 5: kind.m_class = value; break;
    case 6: kind.m_specific = value; break;
    case 7: kind.m_gender = value; break;
    case 8: kind.m_alignment = value; break;
    default: break;
    }
    return kind;
}

} // namespace CombatScheme
