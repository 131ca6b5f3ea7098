// Polygon fill into pixel buffers and the polygon tests.

#include "pellix/video/CVidPoly.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int kSize = 40;

struct Buffer {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSize * kSize, 0);
    uint32_t At(int x, int y) const { return pixels[size_t(y) * kSize + x]; }
    // Bounding box of the written pixels, or all -1 when none.
    CRect Covered() const
    {
        CRect r{-1, -1, -1, -1};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (At(x, y)) {
                    if (r.left < 0 || x < r.left)
                        r.left = x;
                    if (r.top < 0)
                        r.top = y;
                    r.right = std::max(r.right, x);
                    r.bottom = y;
                }
        return r;
    }
    int Count() const
    {
        int n = 0;
        for (uint32_t p : pixels)
            n += p != 0;
        return n;
    }
};

const CVidPolyPoint kSquare[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
const CRect kWhole{0, 0, kSize, kSize};

using Filler = bool (CVidPoly::*)(uint32_t*, int, const CRect&, uint32_t, uint32_t, CPoint);
const Filler kFillers[] = {&CVidPoly::FillPolygon, &CVidPoly::FillMonotone};

bool Fill(Filler filler, Buffer& b, const CVidPolyPoint* points, int count, const CRect& clip, uint32_t value,
          uint32_t flags)
{
    CVidPoly poly;
    poly.SetPoints(points, count);
    return (poly.*filler)(b.pixels.data(), kSize * 4, clip, value, flags, CPoint{});
}
}

TEST(CVidPolyTest, SquareCoversRowsAndColumnsTenToTwenty)
{
    for (Filler filler : kFillers) {
        Buffer b;
        ASSERT_TRUE(Fill(filler, b, kSquare, 4, kWhole, 0xFF0000FFu, VIDPOLY_FILL));
        const CRect r = b.Covered();
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 10);
        EXPECT_EQ(r.right, 20);
        EXPECT_EQ(r.bottom, 20);
        EXPECT_EQ(b.Count(), 11 * 11);
    }
}

TEST(CVidPolyTest, TriangleWithHorizontalTopFillsFromItsTopRow)
{
    const CVidPolyPoint triangle[] = {{10, 10}, {30, 10}, {20, 30}};
    for (Filler filler : kFillers) {
        Buffer b;
        ASSERT_TRUE(Fill(filler, b, triangle, 3, kWhole, 1, VIDPOLY_FILL));
        EXPECT_EQ(b.At(10, 10), 1u);
        EXPECT_EQ(b.At(30, 10), 1u);
        EXPECT_EQ(b.At(20, 9), 0u);
        EXPECT_EQ(b.At(20, 30), 1u);
        EXPECT_EQ(b.At(20, 31), 0u);
        EXPECT_EQ(b.At(10, 12), 0u); // left of the slope (x 11 on row 12)
    }
}

TEST(CVidPolyTest, ConcaveShapeLeavesItsNotchEmpty)
{
    // A "U": two prongs joined at the bottom.
    const CVidPolyPoint u[] = {{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 0}, {30, 0}, {30, 30}, {0, 30}};
    Buffer b;
    ASSERT_TRUE(Fill(&CVidPoly::FillPolygon, b, u, 8, kWhole, 1, VIDPOLY_FILL));
    EXPECT_EQ(b.At(5, 5), 1u);
    EXPECT_EQ(b.At(25, 5), 1u);
    EXPECT_EQ(b.At(15, 5), 0u);
    EXPECT_EQ(b.At(15, 25), 1u);
}

TEST(CVidPolyTest, FlagsChooseSpanRowsAndColumns)
{
    const CVidPolyPoint corner[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    struct Case {
        uint32_t flags;
        uint32_t before;
        int x, y;         // a pixel that must change
        uint32_t after;   // its value
        int emptyX, emptyY; // a pixel that must stay as it was
    };
    const Case cases[] = {
        {VIDPOLY_FILL, 0, 0, 0, 0x00112233u, 5, 0},
        {VIDPOLY_FILL | VIDPOLY_MIRRORED, 0, 39, 0, 0x00112233u, 0, 0},
        {VIDPOLY_FILL | VIDPOLY_BOTTOM_UP, 0, 0, 39, 0x00112233u, 0, 0},
        {VIDPOLY_TRANSLUCENT, 0, 2, 2, 0x4F112233u, 5, 5},
        {VIDPOLY_TRANSLUCENT | VIDPOLY_MIRRORED, 0, 37, 2, 0x4F112233u, 2, 2},
        {0, 0xFF445566u, 4, 4, 0x7F445566u, 5, 5},
        {VIDPOLY_MIRRORED, 0xFF445566u, 35, 4, 0x7F445566u, 34, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        for (Filler filler : kFillers) {
            Buffer b;
            std::fill(b.pixels.begin(), b.pixels.end(), c.before);
            ASSERT_TRUE(Fill(filler, b, corner, 4, kWhole, 0x00112233u, c.flags));
            EXPECT_EQ(b.At(c.x, c.y), c.after);
            EXPECT_EQ(b.At(c.emptyX, c.emptyY), c.before);
        }
    }
}

TEST(CVidPolyTest, ClipOffsetsTheBufferAndBoundsTheWrites)
{
    // A 10 x 10 buffer standing for the clip (15, 15)-(25, 25): the square
    // reaches into its top-left quarter only; nothing is written outside.
    for (Filler filler : kFillers) {
        std::vector<uint32_t> small(10 * 10 + 10, 0xAAAAAAAAu);
        std::fill(small.begin(), small.begin() + 100, 0u);
        CVidPoly poly;
        poly.SetPoints(kSquare, 4);
        ASSERT_TRUE((poly.*filler)(small.data(), 40, CRect{15, 15, 25, 25}, 7, VIDPOLY_FILL, CPoint{}));
        int written = 0;
        for (int i = 0; i < 100; ++i)
            written += small[size_t(i)] == 7;
        EXPECT_EQ(written, 6 * 6);
        EXPECT_EQ(small[0], 7u);
        EXPECT_EQ(small[6], 0u);
        EXPECT_EQ(small[100], 0xAAAAAAAAu);
    }
}

TEST(CVidPolyTest, DegeneratePolygonsFillNothing)
{
    const CVidPolyPoint flat[] = {{0, 5}, {10, 5}, {20, 5}};
    Buffer b;
    EXPECT_FALSE(Fill(&CVidPoly::FillPolygon, b, kSquare, 2, kWhole, 1, VIDPOLY_FILL));
    EXPECT_FALSE(Fill(&CVidPoly::FillMonotone, b, kSquare, 2, kWhole, 1, VIDPOLY_FILL));
    EXPECT_FALSE(Fill(&CVidPoly::FillPolygon, b, flat, 3, kWhole, 1, VIDPOLY_FILL));
    EXPECT_EQ(b.Count(), 0);
}

TEST(IsPointInPolygonTest, InsideOutsideAndBoundary)
{
    const CPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CPoint diamond[] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    struct Case {
        const CPoint* polygon;
        CPoint p;
        bool inside;
    };
    const Case cases[] = {
        {square, {5, 5}, true},   {square, {15, 5}, false}, {square, {5, 0}, true},   {square, {10, 5}, true},
        {square, {0, 0}, true},   {square, {5, -1}, false}, {diamond, {2, 5}, true},  {diamond, {12, 5}, false},
        {diamond, {-2, 5}, false}, {diamond, {5, 5}, true}, {diamond, {1, 1}, false}, {diamond, {5, 11}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInPolygon(c.polygon, 4, c.p), c.inside) << c.p.x << "," << c.p.y;
    const CPoint one[] = {{3, 4}};
    EXPECT_TRUE(IsPointInPolygon(one, 1, {3, 4}));
    const CPoint line[] = {{0, 0}, {10, 10}};
    EXPECT_TRUE(IsPointInPolygon(line, 2, {4, 4}));
    EXPECT_FALSE(IsPointInPolygon(line, 2, {4, 5}));
}

TEST(GetPolygonMonotonyTest, CountsDirectionChanges)
{
    const CPoint square[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    const CPoint u[] = {{0, 0}, {3, 0}, {3, 5}, {6, 5}, {6, 0}, {9, 0}, {9, 9}, {0, 9}};
    const CPoint c[] = {{0, 0}, {9, 0}, {9, 3}, {3, 3}, {3, 6}, {9, 6}, {9, 9}, {0, 9}};
    struct Case {
        const CPoint* polygon;
        int count;
        int both, y;
    };
    const Case cases[] = {{square, 4, 1, 1}, {u, 8, 0, 0}, {c, 8, 0, 1}, {u, 3, 1, 1}};
    for (const Case& k : cases) {
        int both = -1, y = -1;
        GetPolygonMonotony(k.polygon, k.count, both, y);
        EXPECT_EQ(both, k.both);
        EXPECT_EQ(y, k.y);
    }
}

// Only a polygon that one fan from its first point covers exactly may be
// filled directly: convex, going round once, either way round.
TEST(IsPolygonSimpleTest, ConvexPolygonsOnly)
{
    const CPoint square[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    const CPoint backwards[] = {{0, 9}, {9, 9}, {9, 0}, {0, 0}};
    const CPoint withStraight[] = {{0, 0}, {5, 0}, {9, 0}, {9, 9}, {0, 9}};
    const CPoint notch[] = {{0, 0}, {9, 0}, {9, 9}, {5, 4}, {0, 9}};
    const CPoint crossed[] = {{0, 0}, {9, 9}, {9, 0}, {0, 9}};
    const CPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {20, 90}};
    const CPoint flat[] = {{0, 0}, {5, 5}, {9, 9}};
    struct Case {
        const char* name;
        const CPoint* polygon;
        int count;
        bool simple;
    };
    const Case cases[] = {
        {"square", square, 4, true},       {"backwards", backwards, 4, true}, {"straight", withStraight, 5, true},
        {"triangle", square, 3, true},     {"notch", notch, 5, false},       {"crossed", crossed, 4, false},
        {"star", star, 5, false},          {"flat", flat, 3, false},         {"two points", square, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPolygonSimple(c.polygon, c.count), c.simple) << c.name;
}

TEST(IsWithinArcTest, AngleAgainstHalfWidth)
{
    struct Case {
        CPoint v;
        int width;
        CPoint d;
        bool within;
    };
    const Case cases[] = {
        {{1, 1}, 90, {1, 0}, true},    {{0, -1}, 90, {1, 0}, false}, {{0, -1}, 180, {1, 0}, true},
        {{0, -1}, 179, {1, 0}, false}, {{-1, 0}, 300, {1, 0}, false}, {{-1, 0}, 360, {1, 0}, true},
        {{5, 7}, 0, {0, 0}, true},     {{1, 2}, 10, {1, 2}, true},
        // Around the left: just below and just above it are both inside.
        {{-10, -1}, 90, {-1, 0}, true}, {{-10, 1}, 90, {-1, 0}, true}, {{1, -10}, 90, {-1, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWithinArc(c.v, c.width, c.d), c.within) << c.v.x << "," << c.v.y << " w" << c.width;
}
