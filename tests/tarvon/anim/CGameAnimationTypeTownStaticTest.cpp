// Town-static bodies drawn through the real area view's effect buffer on a
// GL context, pixels read back: lowered by the draw's tint, translucent
// when asked, and behind a wall whose base line lies in front of them,
// except the kinds from 0x4400 on, which stand before every base line.

#include "tarvon/anim/CGameAnimationTypeTownStatic.h"
#include "tarvon/area/CAreaView.h"
#include "tests/tarvon/anim/MonsterDrawFixture.h"

#include <gtest/gtest.h>

namespace {

class CGameAnimationTypeTownStaticDrawTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        // Sixteen facings in each of five groups, one frame each.
        Cell("MSPLG1", 1, {80, 1});
        Cell("LFAM", 2, {80, 1});
        datakit::WedWallPolygon wall;
        wall.flags = CAreaView::WALL_BASE_LINE;
        wall.points = {{128, 250}, {250, 250}, {250, 10}, {128, 10}};
        StartDrawing({wall});
    }
};

TEST_F(CGameAnimationTypeTownStaticDrawTest, TintedTranslucentAndMaskedByWallsBelowTheLaterIds)
{
    const CPoint open(100, 120), openInside(100, 116), walled(180, 120), walledInside(180, 116);
    const uint32_t white = Screen(0xFFFFFF);
    for (const auto& [id, masked] : {std::pair<uint16_t, bool>{0x4310, true}, {0x4500, false}}) {
        SCOPED_TRACE(id);
        auto body = Make<CGameAnimationTypeTownStatic>(id);
        ASSERT_NE(body, nullptr);
        body->SetSequence(7);
        const uint32_t plain = DrawAndRead(*body, open, openInside);
        EXPECT_NE(plain, white);
        EXPECT_EQ(body->m_cell.GetTintColor(), 0xFFFFFFu) << "the draw's tint is put back";
        const uint32_t dark = DrawAndRead(*body, open, openInside, 0x404040);
        EXPECT_NE(dark, plain);
        EXPECT_EQ(body->m_cell.GetTintColor(), 0xFFFFFFu);
        // Half translucent: between the body's colour and the white ground.
        const uint32_t half = DrawAndRead(*body, open, openInside, 0xFFFFFF, 128);
        EXPECT_NE(half, plain);
        EXPECT_NE(half, white);
        EXPECT_EQ(DrawAndRead(*body, walled, walledInside) == white, masked);
    }
}

} // namespace
