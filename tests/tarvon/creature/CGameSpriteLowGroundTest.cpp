// A creature standing where the height map reads 0 is drawn 7 pixels lower
// than on ground of height 8; the height map comes from the data kit.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include <gtest/gtest.h>

class CGameSpriteLowGroundTest : public CreatureDrawTest {
protected:
    void MoreFiles() override { Override("AR7100HT.bmp", Bitmap(16, 22, 8, 0x808080, m_height)); }
    uint8_t m_height = 0;
};

TEST_F(CGameSpriteLowGroundTest, HeightZeroDropsTheBodySevenPixels)
{
    Draw(m_guard);
    // The 20-pixel body normally spans rows 80 to 99; here 87 to 106.
    const auto lit = [&](int y) { return m_gl->PixelAt(kGuardAt.x, y) != 0xFF000000u; };
    EXPECT_FALSE(lit(85));
    EXPECT_TRUE(lit(88));
    EXPECT_TRUE(lit(105));
    EXPECT_FALSE(lit(108));
}
