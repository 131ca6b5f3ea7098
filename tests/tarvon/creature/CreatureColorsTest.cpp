// The colour of each colour number and the hue-ordered choice lists.

#include "tarvon/creature/CreatureColors.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CreatureColors;

TEST(CreatureColorsTest, EstablishedEntries)
{
    const struct {
        uint8_t number;
        uint32_t color;
    } cases[] = {{0, 0x7B7174}, {1, 0x4F7DA2}, {2, 0x6ABCED}, {3, 0x41A0D3}, {74, 0xFFFFFF},
                 {76, 0x0000FF}, {77, 0x00FF00}, {78, 0xFA0000}, {254, 0},         {255, 0x626261}};
    for (const auto& k : cases)
        EXPECT_EQ(GetColor(k.number), k.color) << int(k.number);
    // Plain 24-bit colours throughout.
    for (int n = 0; n < 256; ++n)
        EXPECT_EQ(GetColor(uint8_t(n)) & 0xFF000000u, 0u) << n;
}

TEST(CreatureColorsTest, HuesCompareInWholeDegreesAndGreysEqualEverything)
{
    // Pure red (0 degrees) against a red a little towards yellow and one a
    // little towards magenta.
    const uint32_t red = 0x0000FF;
    const uint32_t nearRed = 0x0002FF;   // hue about 0.47 degrees
    const uint32_t yellowish = 0x0030FF; // about 11 degrees
    EXPECT_EQ(CompareHue(red, nearRed), 0);
    EXPECT_EQ(CompareHue(nearRed, red), 0);
    EXPECT_LT(CompareHue(red, yellowish), 0);
    EXPECT_GT(CompareHue(yellowish, red), 0);
    for (uint32_t other : {red, yellowish, 0xFF0000u, 0x00FF00u})
        for (uint32_t grey : {0x808080u, 0x000000u, 0xFFFFFFu}) {
            EXPECT_EQ(CompareHue(grey, other), 0);
            EXPECT_EQ(CompareHue(other, grey), 0);
        }
}

TEST(CreatureColorsTest, ListsAreInHueOrderAndFindTheFirstOccurrence)
{
    const struct {
        List list;
        int32_t size;
    } lists[] = {{List::Hair, 33}, {List::Skin, 52}, {List::Clothing, 126}};
    for (const auto& k : lists) {
        int32_t count = 0;
        const uint8_t* entries = GetList(k.list, count);
        ASSERT_EQ(count, k.size);
        for (int32_t i = 1; i < count; ++i)
            EXPECT_LE(CompareHue(GetColor(entries[i - 1]), GetColor(entries[i])), 0) << i;
    }
    // 89 stands twice in the skin list: the first place is reported.
    int32_t count = 0;
    const uint8_t* skin = GetList(List::Skin, count);
    const int32_t position = GetListPosition(List::Skin, 89);
    ASSERT_GE(position, 0);
    EXPECT_EQ(skin[position], 89);
    EXPECT_EQ(std::count(skin, skin + position, 89), 0);
    EXPECT_EQ(std::count(skin, skin + count, 89), 2);
    EXPECT_EQ(GetListPosition(List::Hair, 250), -1);
}
