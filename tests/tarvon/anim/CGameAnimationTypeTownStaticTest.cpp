// Town-static bodies drawn through the real area view's effect buffer on a
// GL context, pixels read back: lowered by the draw's tint, translucent
// when asked, and behind a wall whose base line lies in front of them,
// except the kinds from 0x4400 on, which stand before every base line; a
// false-colour body in the colours its colour choices name.

#include "tarvon/anim/CGameAnimationTypeTownStatic.h"
#include "tarvon/area/CAreaView.h"
#include "tests/tarvon/anim/MonsterDrawFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/BodyCellWriter.h"

#include <gtest/gtest.h>

namespace {

class CGameAnimationTypeTownStaticDrawTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        // Sixteen facings in each of five groups, one frame each. The body
        // of 0x4500 keeps its file's colours, like the built-in 0x4310.
        Cell("MSPLG1", 1, {80, 1});
        Cell("LFAM", 2, {80, 1});
        Ini(0x4500, {{"general", {}}, {"town_static", {{"resref", "LFAM"}, {"false_color", "0"}}}});
        // 0x4501: a false-colour body whose pixels are range 2's middle
        // shade, over a gradient whose row n is a grey of n x 10.
        datakit::BodyCellSpec spec;
        // (Its badge takes the top six rows.)
        spec.shape = {16, 16, 8, 15, 0, 0};
        spec.framesPerCycle.assign(80, 1);
        spec.paint = [](datakit::BodyCanvas& c, int, int) { c.Fill(0, 0, 16, 16, datakit::RangeEntry(2)); };
        Override("FALSEB.cev", datakit::WriteBodyCell(spec));
        Ini(0x4501, {{"general", {}}, {"town_static", {{"resref", "FALSEB"}, {"false_color", "1"}}}});
        datakit::BmpImage gradient;
        gradient.width = 12;
        gradient.height = 30;
        gradient.bits = 24;
        for (int row = 0; row < 30; ++row)
            gradient.pixels.insert(gradient.pixels.end(), 36, uint8_t(row * 8));
        Override("MPALETTE.bmp", datakit::WriteBmp(gradient));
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

TEST_F(CGameAnimationTypeTownStaticDrawTest, AFalseColourBodyShowsTheRowsItsColourChoicesName)
{
    const uint8_t colors[7] = {0, 0, 20, 0, 0, 0, 0};
    auto body = Make<CGameAnimationTypeTownStatic>(0x4501, 0, colors);
    ASSERT_NE(body, nullptr);
    body->SetSequence(7);
    const CPoint foot(100, 120), inside(100, 116);
    // A grey of the level, give or take the blending's rounding.
    const auto grey = [&](int level) {
        const uint32_t pixel = DrawAndRead(*body, foot, inside);
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(pixel >> shift & 0xFF) - level) > 2)
                return false;
        return true;
    };
    EXPECT_TRUE(grey(160));
    // The cell shares the palette: a new row shows at the next draw.
    body->SetColorRange(2, 10);
    EXPECT_TRUE(grey(80));
    // Ranges beyond the body's seven leave it as it is.
    body->SetColorRange(9, 25);
    EXPECT_TRUE(grey(80));
}

} // namespace
