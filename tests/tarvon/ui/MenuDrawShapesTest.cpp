// Rectangle style geometry, the highlight bar's colours and the glow, read
// from the vertices the draw layer queues.

#include "pellix/base/PellixClock.h"
#include "tarvon/ui/MenuDraw.h"
#include "tests/tarvon/ui/MenuDrawFixture.h"

#include <algorithm>
#include <vector>

namespace {

struct Quad {
    MenuRect destination, source;
    bool operator==(const Quad& o) const
    {
        return destination.left == o.destination.left && destination.top == o.destination.top
               && destination.right == o.destination.right && destination.bottom == o.destination.bottom
               && source.left == o.source.left && source.top == o.source.top && source.right == o.source.right
               && source.bottom == o.source.bottom;
    }
};

// Textured quads are queued as two triangles: (l,t) first and (r,b) last.
std::vector<Quad> QuadsOf(const std::vector<DrawVertexData>& v)
{
    std::vector<Quad> quads;
    for (size_t i = 0; i + 6 <= v.size(); i += 6)
        quads.push_back(Quad{MenuRect{v[i].x, v[i].y, v[i + 5].x, v[i + 5].y},
                             MenuRect{v[i].u, v[i].v, v[i + 5].u, v[i + 5].v}});
    return quads;
}

using uiDrawBoxTest = MenuDrawFixture;

// Every style over (100, 100, 200 x 160) from a page at its design size (so
// sources are design units): the centre, corners and edges land where the
// style's table puts them, tiled styles extending their edges by half a
// corner and the tooltip style insetting its centre by a quarter.
TEST_F(uiDrawBoxTest, EachStylePlacesItsPieces)
{
    const struct {
        int style;
        const char* page;
        int design;
        std::vector<Quad> pieces; // {destination}, {source}
    } cases[] = {
        {0, "BOX1", 64,
         {{{132, 132, 268, 228}, {16, 16, 48, 48}},     // centre
          {{100, 100, 132, 132}, {0, 0, 32, 32}},       // top left
          {{268, 228, 300, 260}, {32, 32, 64, 64}},     // bottom right
          {{132, 100, 268, 132}, {16, 0, 48, 32}}}},    // top edge, stretched
        {1, "BOX2", 64,
         {{{108, 108, 292, 252}, {28, 28, 36, 36}},
          {{100, 100, 108, 108}, {0, 0, 8, 8}},
          {{292, 252, 300, 260}, {56, 56, 64, 64}},
          {{100, 108, 108, 252}, {0, 28, 8, 36}}}},     // left edge
        {2, "BOX3", 256,
         {{{164, 164, 236, 196}, {128, 128, 130, 130}},
          {{100, 100, 164, 164}, {0, 0, 64, 64}},
          {{236, 196, 300, 260}, {192, 192, 256, 256}},
          {{132, 100, 260, 164}, {64, 0, 192, 64}}}},   // first top tile from x - 32 + 64
        {3, "BOX4", 256,
         {{{119, 121, 280, 244}, {128, 128, 130, 130}}, // edges 19, 20, 21 and 16 thick
          {{132, 100, 260, 121}, {64, 0, 192, 21}},     // top tile
          {{280, 132, 300, 228}, {236, 64, 256, 160}},  // right tile cut at the edge's end
          {{132, 244, 260, 260}, {64, 240, 192, 256}},  // bottom tile
          {{100, 132, 119, 228}, {0, 64, 19, 160}}}},   // left tile
        {4, "BOX5", 256,
         {{{116, 116, 284, 244}, {128, 128, 130, 130}},
          {{100, 100, 132, 132}, {0, 0, 32, 32}},
          {{116, 100, 284, 116}, {32, 0, 200, 16}}}},   // one tile of 192, cut
        {5, "BOX8", 128,
         {{{108, 108, 292, 252}, {64, 64, 65, 65}},     // centre inset by 32 / 4
          {{100, 100, 132, 132}, {0, 0, 32, 32}},
          {{268, 228, 300, 260}, {96, 96, 128, 128}},
          {{116, 100, 180, 132}, {32, 0, 96, 32}}}},    // first top tile from x - 16 + 32
    };
    for (const auto& c : cases) {
        AddPage(c.page, c.design, c.design);
        const int before = DrawGetVertexTotal();
        uiDrawBox(c.style, GuiClip{100, 100, 200, 160}, 255, GuiClip{0, 0, 1024, 768});
        const std::vector<Quad> quads = QuadsOf(VerticesSince(before));
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_NE(std::find(quads.begin(), quads.end(), c.pieces[i]), quads.end())
                << c.page << " piece " << i;
    }
}

using uiDrawHighlightBarTest = MenuDrawFixture;

TEST_F(uiDrawHighlightBarTest, FadesFromLeftThroughTheMiddleToRight)
{
    const struct {
        GuiClip clip;
        int left, middle, right;
    } cases[] = {
        {{0, 0, 1024, 768}, 10, 60, 110},
        {{0, 0, 50, 768}, 10, 30, 50}, // the clipped bar fades over what is left
    };
    for (const auto& c : cases) {
        const int before = DrawGetVertexTotal();
        uiDrawHighlightBar(GuiClip{10, 20, 100, 30}, c.clip);
        const std::vector<DrawVertexData> v = VerticesSince(before);
        ASSERT_EQ(v.size(), 12u);
        for (const DrawVertexData& d : v) {
            const uint32_t expected = d.x == c.left     ? 0xCC000088u
                                      : d.x == c.middle ? 0x88000088u
                                      : d.x == c.right  ? 0x00000088u
                                                        : 0xDEADu;
            EXPECT_EQ(d.color, expected) << "x " << d.x;
            EXPECT_TRUE(d.y == 20 || d.y == 50);
        }
    }
}

using uiDrawGlowTest = MenuDrawFixture;

TEST_F(uiDrawGlowTest, InnerColourPulsesWithTheClock)
{
    const struct {
        bool pulsing;
        uint32_t ticks;
        uint32_t color;
    } cases[] = {
        {false, 200, 0x40FFFFFFu},
        {true, 0, 0x80FFFFFFu},    // sin 0: alpha 128
        {true, 200, 0xBDFFFFFFu},  // sin(0.5) * 128 + 128 = 189
        {true, 628, 0xFFFFFFFFu},  // near the crest: at most 255
        {true, 1885, 0x00FFFFFFu}, // the trough
    };
    for (const auto& c : cases) {
        PellixFreezeTicks(c.ticks);
        const int before = DrawGetVertexTotal();
        uiDrawGlow(MenuRect{0, 0, 100, 60}, c.pulsing);
        const std::vector<DrawVertexData> v = VerticesSince(before);
        // The inner strip, then the ten-vertex border: outer corners clear.
        ASSERT_EQ(v.size(), 14u) << c.ticks;
        EXPECT_EQ(v[0].x, 10);
        EXPECT_EQ(v[0].y, 10);
        EXPECT_EQ(v[3].x, 90);
        EXPECT_EQ(v[3].y, 50);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[size_t(i)].color, c.color) << c.ticks;
        for (int i = 4; i < 14; ++i)
            EXPECT_EQ(v[size_t(i)].color, i % 2 == 0 ? 0u : c.color) << c.ticks << " vertex " << i;
    }
    // A rectangle too small for the 10-pixel border draws nothing.
    const int before = DrawGetVertexTotal();
    uiDrawGlow(MenuRect{0, 0, 15, 60}, false);
    EXPECT_EQ(DrawGetVertexTotal(), before);
}

} // namespace
