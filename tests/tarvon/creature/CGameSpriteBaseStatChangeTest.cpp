// A script's change of a base statistic by number, on a creature built from
// its file: the field the number names, the width it is cut to, adding
// against storing, and the numbers without a field.

#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CGameSpriteBaseStatChangeTest : public CreatureAppTest {};

// The field at a creature-file offset of the statistics block.
uint32_t FieldAt(const CGameSprite& sprite, size_t fileOffset, size_t width)
{
    uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&sprite.m_baseStats) + fileOffset - 8, width);
    return value;
}

TEST_F(CGameSpriteBaseStatChangeTest, NumbersNameTheirFieldsAndValuesAreCutToTheirWidth)
{
    Game();
    datakit::CreatureFile file;
    file.str = 10;
    CGameSprite* sprite = Build(file);
    ASSERT_NE(sprite, nullptr);
    const struct {
        int32_t stat, value, mode;
        size_t offset, width;
        uint32_t expected;
        int32_t result;
    } cases[] = {
        {36, 18, 0, 0x238, 1, 18, -1},              // strength stored
        {36, 2, 1, 0x238, 1, 20, -1},               // ... and added to
        {43, 0x12345678, 0, 0x014, 4, 0x12345678u, -1}, // XP value: all 32 bits
        {1, 70000, 0, 0x026, 2, 70000 & 0xFFFF, -1},   // maximum hit points: the low 16
        {7, 300, 0, 0x052, 1, 300 & 0xFF, -1},         // THAC0: the low 8
        {7, -2, 1, 0x052, 1, (300 - 2) & 0xFF, -1},    // a negative step
        {47, -1, 0, 0x242, 2, 0xFFFF, -1},
        {69, 7, 0, 0x236, 1, 7, -1},                   // level of the third class
        {55, 9, 0, 0x082, 1, 9, -1},
    };
    for (const auto& k : cases) {
        const int before = sprite->m_nStatsRefreshes;
        EXPECT_EQ(sprite->ChangeBaseStat(k.stat, k.value, k.mode), k.result) << "stat " << k.stat;
        EXPECT_EQ(FieldAt(*sprite, k.offset, k.width), k.expected) << "stat " << k.stat;
        EXPECT_EQ(sprite->m_nStatsRefreshes, before + 1) << "the change refreshes the statistics, stat " << k.stat;
    }
    // Numbers without a field change nothing and fail.
    CCreatureFileBaseStats saved;
    std::memcpy(&saved, &sprite->m_baseStats, sizeof saved);
    for (const int32_t stat : {0, 50, 54, 56, 59, 61, 67, 70, -1}) {
        EXPECT_EQ(sprite->ChangeBaseStat(stat, 5, 0), -2) << "stat " << stat;
        EXPECT_EQ(std::memcmp(&saved, &sprite->m_baseStats, sizeof saved), 0) << "stat " << stat;
    }
}

} // namespace
