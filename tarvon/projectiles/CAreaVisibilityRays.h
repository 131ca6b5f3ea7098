#pragma once
// The fixed tables of the fog of war, the same for every area and so built
// once for the program: for each sight radius r from 1 to 23 a tree of sight
// rays over a quadrant grid of n = 2r search cells, and a table of ellipse
// quadrant steps for 25 radii. A walk from the root (the viewer) through the
// children follows the rays outward; the quadrant's signs applied, one
// quarter serves all four.

#include <cstdint>
#include <vector>

struct CAreaVisibilityRayNode {
    // Column and row in the quadrant grid; both 0 is the viewer, or unset.
    int32_t x;
    int32_t y;
    // floor(sqrt((y/2)^2 + (x/2)^2)), halves truncated.
    uint8_t distance;
    // Nodes one step farther out (0 for an empty slot), and the one nearer.
    uint16_t child[3];
    uint16_t parent;
};

struct CAreaVisibilityEllipse {
    uint16_t a = 0;
    uint16_t b = 0;
    // Quadrant steps of the ellipse with radii (a, b) and (b, a).
    std::vector<uint8_t> stepsAcross;
    std::vector<uint8_t> stepsDown;
    uint8_t countAcross = 0;
    uint8_t countDown = 0;
};

struct CAreaVisibilityRayEnd {
    int32_t x;
    int32_t y;
};

class CAreaVisibilityRays {
public:
    static constexpr int32_t kMaxRadius = 23;
    static constexpr int32_t kEllipses = 26;
    // Room for the ends of the largest radius.
    static constexpr int32_t kMaxEnds = 97;

    CAreaVisibilityRays();
    // The node grid of a radius 1..23 (16 r^2 nodes, index y * 2r + x, node
    // 0 the root), or null.
    const CAreaVisibilityRayNode* GetTree(int32_t radius) const;
    int32_t GetNodeCount(int32_t radius) const;
    // Entries 1..25; entry 0 and indexes outside are empty.
    const CAreaVisibilityEllipse& GetEllipse(int32_t index) const;

    // The most rays traced for a radius.
    static int32_t GetMaxRays(int32_t radius);
    // The ends of the rays of grid size n (as (x, y)): (0, n), (n - 1, 0),
    // then points of the quarter circle at angles halved pass by pass until
    // the radius's most rays are reached. Returns their count (at most
    // kMaxEnds; the buffer holds that many).
    static int32_t ComputeRayEnds(int32_t radius, CAreaVisibilityRayEnd* ends);
    // Traces the ends in order (at most maxRays, or up to an end at the
    // origin) toward the origin into a zeroed grid of size n, each ray
    // joining the tree where it meets an earlier one, then links the
    // origin to its three neighbours.
    static void TraceRays(CAreaVisibilityRayNode* grid, int32_t n, const CAreaVisibilityRayEnd* ends, int32_t count,
                          int32_t maxRays);

    // The one set of the program, built on first use.
    static const CAreaVisibilityRays& Get();

private:
    std::vector<CAreaVisibilityRayNode> m_trees[kMaxRadius + 1];
    CAreaVisibilityEllipse m_ellipses[kEllipses];
};
