#include "tarvon/actions/CEffectiveStats.h"

#include <gtest/gtest.h>

TEST(CEffectiveStatsTest, ComponentClassesMapOntoTheirLevelCounters)
{
    struct Case {
        uint8_t classId, component;
        int field;
    } cases[] = {
        {7, 2, 1},  {7, 1, 2},  {14, 3, 1}, {14, 1, 2},  {9, 2, 1},   {9, 4, 2},   {13, 1, 1},
        {13, 4, 2}, {15, 3, 1}, {15, 4, 2}, {8, 2, 1},   {8, 3, 2},   {16, 2, 1},  {16, 11, 2},
        {16, 3, 2}, {18, 3, 1}, {18, 2, 2}, {18, 12, 2}, {10, 2, 1},  {10, 1, 2},  {10, 4, 3},
        {17, 2, 1}, {17, 1, 2}, {17, 3, 3}, {1, 1, 1},   {5, 2, 1},   {21, 21, 1}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        CEffectiveStats stats;
        stats.m_level1 = 0x101;  // only the low byte is a level
        stats.m_level2 = 2;
        stats.m_level3 = 3;
        EXPECT_EQ(CEffectiveStats::LevelFieldIndex(c.classId, c.component), c.field)
            << int(c.classId) << "/" << int(c.component);
        EXPECT_EQ(stats.GetClassLevel(c.classId, c.component), c.field) << int(c.classId) << "/" << int(c.component);
        stats.SetClassLevel(c.classId, c.component, 40);
        EXPECT_EQ(stats.GetClassLevel(c.classId, c.component), 40);
    }
}
