/*
 * Builds the sight tables by tracing rays from the rim of a quadrant in to the viewer. For each
 * radius the constructor has ComputeRayEnds choose the ends and TraceRays link the cells between
 * them into a tree. The order of the ends matters, since a cell belongs to the first ray that
 * crosses it and later rays join there. After construction the tables are only read, through the
 * getters of the instance that Get shares.
 */
#include "tarvon/projectiles/CAreaVisibilityRays.h"

#include "pellix/video/CVidDisplay.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kQuarterPi = 0.785398163375;
// Exactly twice kQuarterPi, so a pass of halved steps stops just short of the vertical, which is
// already in the list.
constexpr double kHalfPi = 1.57079632675;
constexpr double kSmallestStep = 0.0005;

uint8_t Distance(int32_t x, int32_t y)
{
    // The halves are integer divisions: (5, 9) gives 2 and 4, the root of 20 is 4.47, and the
    // result is 4.
    const float hx = float(x / 2), hy = float(y / 2);
    return uint8_t(std::floor(std::sqrt(hy * hy + hx * hx)));
}

// Takes `child` into the node's first empty slot; with all three full the
// first is given up.
void AddChild(CAreaVisibilityRayNode& node, uint16_t child)
{
    for (uint16_t& slot : node.child)
        if (slot == 0) {
            slot = child;
            return;
        }
    node.child[0] = child;
}

} // namespace

CAreaVisibilityRays::CAreaVisibilityRays()
{
    // One scratch buffer would do; the larger of the display's two step
    // counts bounds what it writes.
    uint8_t steps[64];
    for (int32_t i = 1; i < kEllipses; ++i) {
        CAreaVisibilityEllipse& e = m_ellipses[i];
        e.a = uint16_t(i + 2);
        // Integer division: entry 1 has radii 3 and 2, entry 25 has 27 and 20.
        e.b = uint16_t(3 * e.a / 4);
        const int across = CVidDisplay::ComputeEllipseSteps(e.a, e.b, steps);
        e.countAcross = uint8_t(across);
        e.stepsAcross.assign(steps, steps + std::min<int>(across, e.a));
        // Pads with zeros, so the table has e.a entries however few steps were computed;
        // countAcross keeps the computed number.
        e.stepsAcross.resize(e.a, 0);
        const int down = CVidDisplay::ComputeEllipseSteps(e.b, e.a, steps);
        e.countDown = uint8_t(down);
        e.stepsDown.assign(steps, steps + std::min<int>(down, e.b));
        e.stepsDown.resize(e.b, 0);
    }
    CAreaVisibilityRayEnd ends[kMaxEnds];
    for (int32_t r = 1; r <= kMaxRadius; ++r) {
        const int32_t n = 2 * r;
        // The nodes must start as zeros, which TraceRays reads as unset. Rays also use row n, so
        // the highest index is 4r^2 + 2r - 1, within the 16r^2 nodes and, at radius 23, within the
        // 16-bit links.
        m_trees[r].assign(size_t(16 * r * r), CAreaVisibilityRayNode{0, 0, 0, {0, 0, 0}, 0});
        const int32_t count = ComputeRayEnds(r, ends);
        TraceRays(m_trees[r].data(), n, ends, count, GetMaxRays(r));
    }
}

const CAreaVisibilityRays& CAreaVisibilityRays::Get()
{
    static const CAreaVisibilityRays rays;
    return rays;
}

int32_t CAreaVisibilityRays::GetMaxRays(int32_t radius)
{
    // Apart from 2, each limit is 2^p + 1, the number of ends after p passes of ComputeRayEnds if
    // no point repeats.
    if (radius <= 2)
        return 2;
    if (radius == 3)
        return 5;
    if (radius <= 7)
        return 9;
    if (radius <= 11)
        return 17;
    if (radius <= 22)
        return 33;
    return 65;
}

int32_t CAreaVisibilityRays::ComputeRayEnds(int32_t radius, CAreaVisibilityRayEnd* ends)
{
    const int32_t n = 2 * radius;
    int32_t count = 0;
    ends[count++] = {0, n};
    // Columns end at n - 1: an x of n would index the first cell of the next row.
    ends[count++] = {n - 1, 0};
    if (n < 4)
        return count;
    const int32_t most = GetMaxRays(radius);
    // The limit is tested between passes, so a pass runs on past it and TraceRays does the
    // cutting. Radius 3 (n = 6, limit 5) adds (4, 4) in the first pass, then (5, 2) and (2, 5),
    // and stops at five ends.
    for (double step = kQuarterPi; step > kSmallestStep && count < most; step /= 2) {
        for (int32_t k = 1; k * step < kHalfPi && count < kMaxEnds; ++k) {
            const double angle = k * step;
            const CAreaVisibilityRayEnd end{std::min(int32_t(n * std::cos(angle)), n - 1),
                                            int32_t(n * std::sin(angle))};
            const bool known = std::any_of(ends, ends + count, [&](const CAreaVisibilityRayEnd& e) {
                return e.x == end.x && e.y == end.y;
            });
            if (!known)
                ends[count++] = end;
        }
    }
    return count;
}

void CAreaVisibilityRays::TraceRays(CAreaVisibilityRayNode* grid, int32_t n, const CAreaVisibilityRayEnd* ends,
                                    int32_t count, int32_t maxRays)
{
    for (int32_t i = 0; i < count && i < maxRays; ++i) {
        int32_t x = ends[i].x, y = ends[i].y;
        if (x == 0 && y == 0)
            break;
        if (x < 0 || y < 0 || x >= n || y > n)
            continue;
        // Bresenham toward the origin: the major axis steps every time.
        const int32_t dx = x, dy = y;
        const bool acrossMajor = dx >= dy;
        // Starting at half the major length centres the minor steps. End (5, 2) starts at 2 and
        // visits (4, 2), (3, 1), (2, 1) and (1, 0).
        int32_t err = (acrossMajor ? dx : dy) / 2;
        int32_t farther = -1;
        for (;;) {
            const int32_t index = y * n + x;
            CAreaVisibilityRayNode& node = grid[index];
            const bool set = node.x != 0 || node.y != 0;
            // A cell already taken has the same coordinates and distance, so only its links
            // change.
            if (!set) {
                node.x = x;
                node.y = y;
                node.distance = Distance(x, y);
            }
            if (farther >= 0) {
                AddChild(node, uint16_t(farther));
                grid[farther].parent = uint16_t(index);
                // Joined an earlier ray: the rest of the way is its.
                if (set)
                    break;
            }
            if (acrossMajor) {
                --x;
                err -= dy;
                if (err < 0) {
                    --y;
                    err += dx;
                }
            } else {
                --y;
                err -= dx;
                if (err < 0) {
                    --x;
                    err += dy;
                }
            }
            // Stops before the origin, whose node must stay all zero; the loop after the rays ties
            // it to the tree.
            if (x <= 0 && y <= 0)
                break;
            farther = index;
        }
    }
    // The origin's own neighbours: (1, 0), (0, 1) and (1, 1).
    for (const int32_t index : {1, n, n + 1}) {
        CAreaVisibilityRayNode& node = grid[index];
        // Only neighbours that a ray has crossed become children of the root.
        if (node.x != 0 || node.y != 0) {
            AddChild(grid[0], uint16_t(index));
            node.parent = 0;
        }
    }
}

const CAreaVisibilityRayNode* CAreaVisibilityRays::GetTree(int32_t radius) const
{
    if (radius < 1 || radius > kMaxRadius)
        return nullptr;
    return m_trees[radius].data();
}

int32_t CAreaVisibilityRays::GetNodeCount(int32_t radius) const
{
    return radius < 1 || radius > kMaxRadius ? 0 : int32_t(m_trees[radius].size());
}

const CAreaVisibilityEllipse& CAreaVisibilityRays::GetEllipse(int32_t index) const
{
    // The constructor fills entries from 1, so entry 0 stays empty and can answer for a bad index.
    return m_ellipses[index >= 1 && index < kEllipses ? index : 0];
}
