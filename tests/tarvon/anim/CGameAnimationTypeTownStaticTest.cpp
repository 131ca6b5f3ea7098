// The town-static kind drawn through the area view's effect buffer on a
// real GL context, its colour operations and the INI text it writes and
// reads back.

#include "tarvon/anim/CGameAnimationTypeTownStatic.h"

#include "tests/tarvon/anim/MonsterDrawFixture.h"

#include <gtest/gtest.h>

namespace {

using TownBody = std::unique_ptr<CGameAnimationTypeTownStatic>;

} // namespace

class CGameAnimationTypeTownStaticTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        Ini(0x4001, {{"general", {}}, {"town_static", {{"resref", "TOWNB"}, {"false_color", "0"}}}});
        Cell("TOWNB", 1, {80, 2, 20, 20, 10, 19});
        StartDrawing();
    }
};

TEST_F(CGameAnimationTypeTownStaticTest, DrawnThroughTheBufferWithItsTintAndWrittenAsRead)
{
    TownBody town = Make<CGameAnimationTypeTownStatic>(0x4001, 5);
    ASSERT_NE(town, nullptr);
    town->SetSequence(7);
    town->m_cell.FrameSet(0);
    const CPoint foot(100, 120), inside(100, 110);
    const uint32_t colour = datakit::MarkedCellColor(1, 5, 0);
    EXPECT_TRUE(Near(DrawAndRead(*town, foot, inside), Screen(colour)));
    // Half transparent over the white ground.
    EXPECT_TRUE(Near(DrawAndRead(*town, foot, inside, 0xFFFFFF, 128), OverWhite(colour, 127)));
    // Without false colour a kind-0 effect is the tint; cleared, white.
    town->SetColorEffect(0, 0, 0x808080, 0);
    EXPECT_FALSE(Near(DrawAndRead(*town, foot, inside), Screen(colour)));
    town->ClearColorEffects(0);
    EXPECT_EQ(town->m_cell.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(Current(*town), "TOWNB");

    const std::string written = Written(*town);
    EXPECT_EQ(OwnSection(written), "[town_static]\ncan_lie_down=1\nfalse_color=0\nresref=TOWNB\n");
    Override("40f1.ini", written);
    Rescan();
    EXPECT_EQ(Written(*Make<CGameAnimationTypeTownStatic>(0x40F1)).substr(written.find("\n[")),
              written.substr(written.find("\n[")));
}
