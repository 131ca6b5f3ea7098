// A spawn point being tracked draws the locator arrow at the view's edge in
// its own colour, whatever tint the arrow carried before, on the real GL
// context.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "tarvon/area/CGameSpawning.h"

#include <gtest/gtest.h>

#include <cstring>

class CGameSpawningRenderTest : public CreatureDrawTest {};

TEST_F(CGameSpawningRenderTest, ATrackedPointsArrowShowsInItsColourAndLeavesTheArrowsTint)
{
    CAreaFileSpawnPoint record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.m_name, "Pack");
    std::memcpy(record.m_creatures[0], "WOLF", 4);
    record.m_weights[0] = 1;
    record.m_creatureCount = 1;
    record.m_enabled = 1;
    record.m_schedule = 0xFFFFFF;
    CGameSpawning* point = CGameSpawning::Create(m_area, record);
    ASSERT_NE(point, nullptr);
    m_area->m_view.m_lastRenderPosition = CPoint(0, 0);
    point->m_position = CPoint(64, 400); // below the 256 x 256 view
    m_game->m_locatorArrow.SetTintColor(0x00FF00);

    point->m_nTrackingCountdown = 10;
    Draw(point);
    EXPECT_EQ(point->m_nLastArrowCycle, 6);
    const uint32_t pixel = m_gl->PixelAt(64, 250);
    EXPECT_TRUE(Near(pixel, CGameSpawning::kArrowColour, 8)) << std::hex << pixel;
    EXPECT_EQ(m_game->m_locatorArrow.GetTintColor(), 0x00FF00u);

    // Tracking over: nothing is drawn.
    point->m_nTrackingCountdown = 0;
    Draw(point);
    EXPECT_TRUE(Near(m_gl->PixelAt(64, 250), 0x000000, 8));
}
