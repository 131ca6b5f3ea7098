// One fog quadrant as the draw layer queues it: a fan around the centre for
// one or three corners, two halves for two or four, nothing for none.

#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tests/support/FakeDrawLayer.h"

#include <vector>

namespace {

struct Queued {
    int x, y;
    uint32_t colour;
    bool operator==(const Queued&) const = default;
};

class CAreaVisibilityMapFogQuadrantTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        UseScreen(640, 480);
    }
    static std::vector<Queued> Draw(uint8_t mask)
    {
        const int first = DrawGetVertexTotal();
        CAreaVisibilityMap::DrawFogQuadrant(CRect(10, 20, 31, 40), kA, kB, mask);
        std::vector<Queued> out;
        for (int i = first; i < DrawGetVertexTotal(); ++i)
            out.push_back({DrawGetVertices()[i].x, DrawGetVertices()[i].y, DrawGetVertices()[i].color});
        return out;
    }
    static constexpr uint32_t kA = 0xFF000001u;
    static constexpr uint32_t kB = 0x00000002u;
};

} // namespace

TEST_F(CAreaVisibilityMapFogQuadrantTest, TheMaskPicksTheFanOrTheHalves)
{
    const Queued centreB{20, 30, kB}, centreA{20, 30, kA};
    // Corners: top-left, bottom-left, bottom-right, top-right.
    const Queued tl{10, 20, kA}, bl{10, 40, kB}, br{31, 40, kB}, tr{31, 20, kB};
    // One corner: the fan with the centre in colour B.
    EXPECT_EQ(Draw(0b0001), (std::vector<Queued>{centreB, tl, bl, centreB, bl, br, centreB, br, tr, centreB, tr, tl}));
    // Three corners: the centre takes colour A.
    const std::vector<Queued> three = Draw(0b0111);
    ASSERT_EQ(three.size(), 12u);
    EXPECT_EQ(three[0], centreA);
    EXPECT_EQ(three[4], (Queued{10, 40, kA}));
    EXPECT_EQ(three[8], (Queued{31, 20, kB}));
    // Two opposite corners: two triangles, no centre.
    const Queued brA{31, 40, kA};
    EXPECT_EQ(Draw(0b0101), (std::vector<Queued>{tl, bl, brA, tl, brA, tr}));
    EXPECT_EQ(Draw(0b1111).size(), 6u);
    EXPECT_TRUE(Draw(0).empty());
}
