/*
 * Checks rectangle arithmetic, where the right edge lies outside the rectangle.
 */
#include "pellix/base/CRect.h"

#include <gtest/gtest.h>

TEST(CRectTest, NormalizeInflateDeflate)
{
    CRect r(10, 20, 0, 5);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    // Left and top move outwards by 1 and 2, right and bottom by 3 and 4: 0 - 1 = -1, 10 + 3 = 13.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(-1, 3, 13, 24));
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 15);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
}

TEST(CRectTest, IntersectAndUnion)
{
    CRect out;
    EXPECT_TRUE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    // These only touch at (5, 5), so nothing overlaps and the output is reset.
    EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 5, 5), CRect(5, 5, 6, 6)));
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.UnionRect(CRect(0, 0, 1, 1), CRect(4, 4, 5, 6)));
    EXPECT_EQ(out, CRect(0, 0, 5, 6));
    EXPECT_EQ(MinInt(3, 3), 3);
    EXPECT_EQ(MaxInt(-1, 2), 2);
}
