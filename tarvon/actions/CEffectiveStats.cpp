/*
 * Maps a component class within a class id to one of the three level counters, then reads or
 * writes that counter. LevelFieldIndex makes the choice for both directions, and a component it
 * does not list falls to the first counter.
 */
#include "tarvon/actions/CEffectiveStats.h"

int CEffectiveStats::LevelFieldIndex(uint8_t classId, uint8_t component)
{
    switch (classId) {
    case 7:
    case 14:
        return component == 1 ? 2 : 1;
    case 9:
    case 13:
    case 15:
        return component == 4 ? 2 : 1;
    case 8:
        return component == 3 ? 2 : 1;
    case 16:
        return component == 11 || component == 3 ? 2 : 1;
    case 18:
        return component == 2 || component == 12 ? 2 : 1;
    case 10:
        return component == 1 ? 2 : component == 4 ? 3 : 1;
    case 17:
        return component == 1 ? 2 : component == 3 ? 3 : 1;
    default:
        return 1;
    }
}

uint16_t& CEffectiveStats::GetLevelField(uint8_t classId, uint8_t component)
{
    switch (LevelFieldIndex(classId, component)) {
    case 2:
        return m_level2;
    case 3:
        return m_level3;
    default:
        return m_level1;
    }
}

uint8_t CEffectiveStats::GetClassLevel(uint8_t classId, uint8_t component) const
{
    const int field = LevelFieldIndex(classId, component);
    const uint16_t level = field == 2 ? m_level2 : field == 3 ? m_level3 : m_level1;
    return uint8_t(level & 0xFF);
}

void CEffectiveStats::SetClassLevel(uint8_t classId, uint8_t component, uint16_t level)
{
    // The full 16 bits are stored, while GetClassLevel hands back the low byte.
    GetLevelField(classId, component) = level;
}
