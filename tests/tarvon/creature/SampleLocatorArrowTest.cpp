// The sample install's locator arrows, drawn by the game: each direction's
// head lies inside the view behind its tip on the view's edge.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "tools/mkinstall/SampleImages.h"

#include <gtest/gtest.h>

class SampleLocatorArrowTest : public CreatureDrawTest {
protected:
    std::string LocatorArrowCell() override
    {
        for (const mkinstall::SampleImage& image : mkinstall::EngineImages())
            if (image.name == "LOCARROW")
                return image.bytes;
        return {};
    }
};

TEST_F(SampleLocatorArrowTest, EachArrowPointsOutOfTheViewFromItsEdge)
{
    ASSERT_NE(m_game->m_locatorArrow.GetRes(), nullptr) << "the sample ships the locator arrows";
    m_game->m_options.m_nLocatorFeedbackLevel = 4;
    m_member->Select();
    const struct {
        CPoint at;      // the member, off the 256 x 256 view
        CPoint inside;  // a point of the head a few pixels behind the tip
    } cases[] = {
        {{64, 400}, {64, 246}},    // down from the bottom edge
        {{64, -40}, {64, 9}},       // up
        {{300, 100}, {246, 100}}, // east
        {{-30, 100}, {9, 100}},    // west
        {{300, 300}, {248, 248}}, // down and east
    };
    for (const auto& c : cases) {
        m_member->m_position = c.at;
        Frame();
        EXPECT_TRUE(Near(m_gl->PixelAt(c.inside.x, c.inside.y), m_member->GetCircleColor(), 40))
            << c.at.x << "," << c.at.y << " " << std::hex << m_gl->PixelAt(c.inside.x, c.inside.y);
    }
}
