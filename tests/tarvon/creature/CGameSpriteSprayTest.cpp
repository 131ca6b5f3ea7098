// The damage visual's spray drawn by the area's frame on the real GL
// context: each spurt's
// frame shows only when it lies wholly inside the spray's rectangle (and not
// hugging its left or top edge), a spray over the body may rise above it,
// and the one-shot cell goes first.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "tarvon/creature/CGameSpriteOverlays.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kSpurt = 0xFF0000;  // blue, as read back

} // namespace

class CGameSpriteSprayTest : public CreatureDrawTest {
protected:
    void MoreFiles() override
    {
        // One 8-pixel blue square centred on (4, 4).
        datakit::CevV1 spray;
        spray.palette.assign(256, 0);
        spray.palette[0] = 0x00FF00;
        spray.palette[7] = 0x0000FF;  // 0x00RRGGBB
        datakit::CevV1Frame frame;
        frame.width = frame.height = 8;
        frame.centerX = frame.centerY = 4;
        frame.data.assign(64, char(7));
        spray.frames.push_back(frame);
        spray.cycles.push_back({0});
        Override("SPRAYC.cev", datakit::WriteCevV1(spray));
    }
    // A spray of one spurt at the offset, in a 22-pixel rectangle whose
    // centre (11, 21) is the guard's foot.
    void Spray(const CPoint& offset, uint8_t layout)
    {
        CGameSpriteOverlays& o = m_guard->Overlays();
        o.FreeSprayTables();
        o.m_sprayCell.SetResRef("SPRAYC");
        o.m_nSprayFlags = 0;
        o.m_nSprayLayout = layout;
        o.m_nSprayStart = 0;
        o.m_nSprayLength = 2;
        o.m_nSprayFrameCount = 2;
        o.m_sprayFrames = new uint16_t[2]{0x0000, 0xFFFF};
        o.m_sprayPositions = new CPoint[2]{offset, CPoint(0, 0)};
        o.m_sprayRect = CRect(0, 0, 22, 22);
        o.m_sprayCentre = CPoint(11, 21);
        o.m_nSprayEndCounter = 4;
    }
};

TEST_F(CGameSpriteSprayTest, SpurtsShowOnlyWhollyInsideTheSprayRectangle)
{
    // The buffer's hot spot (11, 21) lands one pixel under the guard's
    // foot (180, 100): a spurt whose frame starts at (x, y) in the buffer
    // has its middle on the screen at (173 + x, 84 + y).
    const struct {
        const char* what;
        CPoint offset;
        uint8_t layout;
        bool shown;
    } cases[] = {
        {"inside", {0, -8}, 0, true},
        {"a pixel from the left edge", {-6, -8}, 0, false},
        {"past the right edge", {8, -8}, 0, false},
        {"past the bottom", {0, 2}, 0, false},
        {"above the body", {0, -20}, 0, false},
        // Over the body the rectangle reaches up the view: a rising spurt
        // stays.
        {"above the body, over it", {0, -20}, 1, true},
        {"inside, over the body", {0, -8}, 1, true},
    };
    for (const auto& c : cases) {
        Spray(c.offset, c.layout);
        Frame();
        const CPoint middle(180 + c.offset.x, 101 + c.offset.y);
        EXPECT_EQ(Near(m_gl->PixelAt(middle.x, middle.y), kSpurt, 8), c.shown)
            << c.what << std::hex << " " << m_gl->PixelAt(middle.x, middle.y);
    }
    // A spray that draws nothing leaves the body as it was.
    m_guard->Overlays().m_nSprayEndCounter = 0;
    Frame();
    const uint32_t body = BodyAt(kGuardAt);
    Spray(CPoint(8, -8), 0);
    Frame();
    EXPECT_EQ(BodyAt(kGuardAt), body);
}

TEST_F(CGameSpriteSprayTest, TheOneShotCellGoesBeforeTheSpray)
{
    Spray(CPoint(0, -8), 0);
    CGameSpriteOverlays& o = m_guard->Overlays();
    o.m_damageCell.SetResRef("HITCELL");
    o.m_damageCell.SequenceSet(0);
    o.m_damageCell.FrameSet(0);
    const CPoint middle(180, 93);
    Frame();
    EXPECT_FALSE(Near(m_gl->PixelAt(middle.x, middle.y), kSpurt, 8));
    // Its sequence over, the spray shows.
    o.m_damageCell.SetResRef("");
    Frame();
    EXPECT_TRUE(Near(m_gl->PixelAt(middle.x, middle.y), kSpurt, 8)) << std::hex << m_gl->PixelAt(middle.x, middle.y);
    // The visual over (end counter 0), nothing.
    o.m_nSprayEndCounter = 0;
    Frame();
    EXPECT_FALSE(Near(m_gl->PixelAt(middle.x, middle.y), kSpurt, 8));
}
