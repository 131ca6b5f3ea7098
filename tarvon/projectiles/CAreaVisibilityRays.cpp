#include "tarvon/projectiles/CAreaVisibilityRays.h"

#include <cmath>
#include <cstdlib>

namespace {

// The cells of a quarter circle of radius r from (r, 0) to (0, r), each
// once, by the midpoint rule: together the straight lines to them reach
// every cell inside.
std::vector<std::pair<int32_t, int32_t>> QuarterCircle(int32_t r)
{
    std::vector<std::pair<int32_t, int32_t>> octant;
    int32_t x = r, y = 0, err = 1 - r;
    while (x >= y) {
        octant.emplace_back(x, y);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> points = octant;
    for (auto it = octant.rbegin(); it != octant.rend(); ++it)
        if (it->first != it->second)
            points.emplace_back(it->second, it->first);
    return points;
}

} // namespace

CAreaVisibilityRays::CAreaVisibilityRays()
{
    for (int32_t r = 1; r <= kMaxRadius; ++r)
        Build(r);
}

const CAreaVisibilityRays& CAreaVisibilityRays::Get()
{
    static const CAreaVisibilityRays rays;
    return rays;
}

void CAreaVisibilityRays::Build(int32_t radius)
{
    std::vector<CAreaVisibilityRayNode>& tree = m_trees[radius];
    tree.push_back(CAreaVisibilityRayNode{0, 0, 0, {0, 0, 0}, 0});
    const std::vector<std::pair<int32_t, int32_t>> ends = QuarterCircle(2 * radius);
    m_rayCounts[radius] = int32_t(ends.size());
    for (const auto& [ex, ey] : ends) {
        // Bresenham from the viewer to the end point; each step enters the
        // child of the current node with that offset, made when missing.
        int32_t x = 0, y = 0;
        const int32_t dx = ex, dy = ey;
        int32_t err = dx - dy;
        uint16_t node = 0;
        while (x != ex || y != ey) {
            const int32_t e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                ++x;
            }
            if (e2 < dx) {
                err += dx;
                ++y;
            }
            uint16_t next = 0;
            for (uint16_t c : tree[node].child)
                if (c != 0 && tree[c].x == x && tree[c].y == y)
                    next = c;
            if (next == 0) {
                int slot = 0;
                while (slot < 3 && tree[node].child[slot] != 0)
                    ++slot;
                // From one cell a line moves right, down or both: three
                // children always suffice.
                if (slot == 3)
                    break;
                next = uint16_t(tree.size());
                const double d = std::sqrt(double(x) * x / 4.0 + double(y) * y / 4.0);
                tree.push_back(CAreaVisibilityRayNode{x, y, int16_t(d), {0, 0, 0}, node});
                tree[node].child[slot] = next;
            }
            node = next;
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

int32_t CAreaVisibilityRays::GetRayCount(int32_t radius) const
{
    return radius < 1 || radius > kMaxRadius ? 0 : m_rayCounts[radius];
}
