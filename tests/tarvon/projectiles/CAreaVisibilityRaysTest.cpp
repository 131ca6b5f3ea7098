// The fog of war's fixed tables: the ends of the sight rays, the node grids
// they are traced into, and the ellipse quadrant steps.

#include "pellix/video/CVidDisplay.h"
#include "tarvon/projectiles/CAreaVisibilityRays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Checks the precomputed sight tables against hand-worked values and against rules that must hold
// at every radius. Ray ends come first; tracing walks each one back toward the origin through a
// flat grid, leaving parent and child indices behind. Radii 1 to 23 have such a grid, shared
// through one table object, while the tracing case builds its own small grid to force a join.
// Ellipse entries are compared with steps computed afresh by the display code.
TEST(CAreaVisibilityRaysTest, RayEndsByAngleHalvingUpToTheMostRays)
{
    CAreaVisibilityRayEnd ends[CAreaVisibilityRays::kMaxEnds];
    ASSERT_EQ(CAreaVisibilityRays::ComputeRayEnds(1, ends), 2);
    EXPECT_EQ(ends[0].x, 0);
    EXPECT_EQ(ends[0].y, 2);
    EXPECT_EQ(ends[1].x, 1);
    EXPECT_EQ(ends[1].y, 0);
    ASSERT_EQ(CAreaVisibilityRays::ComputeRayEnds(3, ends), 5);
    // The two axis ends come first, then 45 degrees, then 22.5 and 67.5. At radius 3 the reach is
    // 6, so 45 degrees gives 4.24, cut to (4, 4).
    const int32_t expected[5][2] = {{0, 6}, {5, 0}, {4, 4}, {5, 2}, {2, 5}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ends[i].x, expected[i][0]) << i;
        EXPECT_EQ(ends[i].y, expected[i][1]) << i;
    }
    const struct {
        int32_t first, last, most;
    } counts[] = {{1, 2, 2}, {3, 3, 5}, {4, 7, 9}, {8, 11, 17}, {12, 22, 33}, {23, 23, 65}};
    // Each halving pass doubles the gaps it fills, so the most is 2, then 5, 9, 17, 33 and 65.
    for (const auto& c : counts)
        for (int32_t r = c.first; r <= c.last; ++r) {
            EXPECT_EQ(CAreaVisibilityRays::GetMaxRays(r), c.most) << r;
            // The last pass may overshoot; tracing takes only the most.
            const int32_t count = CAreaVisibilityRays::ComputeRayEnds(r, ends);
            EXPECT_GE(count, c.most) << r;
            EXPECT_LE(count, CAreaVisibilityRays::kMaxEnds) << r;
        }
}

TEST(CAreaVisibilityRaysTest, EveryNodeSitsInItsGridLinkedToItsParent)
{
    const CAreaVisibilityRays& rays = CAreaVisibilityRays::Get();
    EXPECT_EQ(rays.GetTree(0), nullptr);
    EXPECT_EQ(rays.GetTree(24), nullptr);
    for (int32_t r = 1; r <= 23; ++r) {
        SCOPED_TRACE(r);
        const int32_t n = 2 * r;
        ASSERT_EQ(rays.GetNodeCount(r), 16 * r * r);
        const CAreaVisibilityRayNode* tree = rays.GetTree(r);
        int32_t set = 0;
        // Starts at 1 because the origin's own coordinates are (0, 0), which is also how an unset
        // node looks.
        for (int32_t i = 1; i < 16 * r * r; ++i) {
            const CAreaVisibilityRayNode& node = tree[i];
            if (node.x == 0 && node.y == 0)
                continue;
            ++set;
            ASSERT_EQ(node.y * n + node.x, i);
            // x must stay below n, or (n, y) would share its index with (0, y + 1). y may equal n:
            // at radius 3 the end (0, 6) has index 36.
            ASSERT_LT(node.x, n);
            ASSERT_LE(node.y, n);
            // Node coordinates are halved in whole numbers before measuring: (5, 2) becomes (2,
            // 1), and the root of 5 is stored as 2.
            const float hx = float(node.x / 2), hy = float(node.y / 2);
            ASSERT_EQ(node.distance, uint8_t(std::floor(std::sqrt(hy * hy + hx * hx))));
            // The parent is one step nearer the origin and lists the node.
            const CAreaVisibilityRayNode& parent = tree[node.parent];
            const int32_t px = node.parent % n, py = node.parent / n;
            EXPECT_TRUE(node.x - px <= 1 && node.y - py <= 1 && node.x >= px && node.y >= py && node.parent != i);
            if (node.parent != 0) {
                EXPECT_TRUE(parent.x == px && parent.y == py);
            }
            EXPECT_TRUE(parent.child[0] == i || parent.child[1] == i || parent.child[2] == i) << i;
        }
        EXPECT_GT(set, 0);
        // The origin's children: (1, 0), (0, 1) and (1, 1) where set.
        const CAreaVisibilityRayNode& origin = tree[0];
        EXPECT_EQ(origin.child[0], 1);
        EXPECT_EQ(origin.child[1], n);
        const bool diagonal = tree[n + 1].x == 1 && tree[n + 1].y == 1;
        EXPECT_EQ(origin.child[2], diagonal ? n + 1 : 0);
        // Radii 1 and 2 trace only the two axis rays; the 45 degree ray that passes (1, 1) arrives
        // with the five rays of radius 3.
        EXPECT_EQ(diagonal, r >= 3);
    }
}

TEST(CAreaVisibilityRaysTest, AFourthChildTakesTheFirstSlot)
{
    const int32_t n = 8;
    std::vector<CAreaVisibilityRayNode> grid(size_t(16 * 16), CAreaVisibilityRayNode{0, 0, 0, {0, 0, 0}, 0});
    // (2, 0) already holds three children: the ray from (3, 0) joins it there.
    grid[2] = CAreaVisibilityRayNode{2, 0, 1, {201, 202, 203}, 1};
    const CAreaVisibilityRayEnd ends[] = {{3, 0}};
    CAreaVisibilityRays::TraceRays(grid.data(), n, ends, 1, 2);
    EXPECT_EQ(grid[2].child[0], 3);
    EXPECT_EQ(grid[2].child[1], 202);
    EXPECT_EQ(grid[2].child[2], 203);
    EXPECT_EQ(grid[3].parent, 2);
    EXPECT_EQ(grid[2].parent, 1) << "the walk ends where it joined";
    EXPECT_EQ(grid[1].x, 0) << "nothing traced past the join";
    // An end at the origin ends the tracing.
    const CAreaVisibilityRayEnd stop[] = {{0, 0}, {0, 5}};
    CAreaVisibilityRays::TraceRays(grid.data(), n, stop, 2, 2);
    // Had the second end been traced, index 40 would hold y = 5.
    EXPECT_EQ(grid[5 * n].y, 0);
}

TEST(CAreaVisibilityRaysTest, TheEllipseTableHoldsTheDisplaysSteps)
{
    const CAreaVisibilityRays& rays = CAreaVisibilityRays::Get();
    EXPECT_EQ(rays.GetEllipse(0).a, 0);
    EXPECT_EQ(rays.GetEllipse(26).a, 0);
    const struct {
        int32_t index, a, b;
    } entries[] = {{1, 3, 2}, {2, 4, 3}, {13, 15, 11}, {25, 27, 20}};
    for (const auto& e : entries) {
        const CAreaVisibilityEllipse& entry = rays.GetEllipse(e.index);
        EXPECT_EQ(entry.a, e.a);
        EXPECT_EQ(entry.b, e.b);
        uint8_t steps[64] = {};
        const int across = CVidDisplay::ComputeEllipseSteps(e.a, e.b, steps);
        EXPECT_EQ(entry.countAcross, across);
        ASSERT_EQ(entry.stepsAcross.size(), size_t(e.a));
        // The count is stored as returned, but the table keeps just a steps, so the comparison
        // stops at the smaller of the two.
        for (int i = 0; i < std::min(across, e.a); ++i)
            EXPECT_EQ(entry.stepsAcross[size_t(i)], steps[i]) << e.index << " across " << i;
        // The same routine with the axes swapped gives the steps down.
        const int down = CVidDisplay::ComputeEllipseSteps(e.b, e.a, steps);
        EXPECT_EQ(entry.countDown, down);
        ASSERT_EQ(entry.stepsDown.size(), size_t(e.b));
        for (int i = 0; i < std::min(down, e.b); ++i)
            EXPECT_EQ(entry.stepsDown[size_t(i)], steps[i]) << e.index << " down " << i;
    }
}
