#pragma once
// Precomputed sight rays: for each sight radius 1 to 23 a tree of search
// cells holding the straight lines from a viewer to the points of a
// quarter circle of radius 2r search cells (r visibility cells across),
// their common beginnings shared. A walk applies the quadrant's signs, so
// one quarter serves all four. Built once, shared by every area.

#include <cstdint>
#include <vector>

struct CAreaVisibilityRayNode {
    // Offset from the viewer in search cells, both 0 or more.
    int32_t x;
    int32_t y;
    // Integer part of the distance in visibility cells (half the offset).
    int16_t distance;
    // Child nodes (0 none; node 0 is the viewer itself) and the parent.
    uint16_t child[3];
    uint16_t parent;
};
static_assert(sizeof(CAreaVisibilityRayNode) == 20, "ray nodes are 20 bytes");

class CAreaVisibilityRays {
public:
    static constexpr int32_t kMaxRadius = 23;

    CAreaVisibilityRays();
    // The tree of a radius 1..23 (node 0 the root), or null.
    const CAreaVisibilityRayNode* GetTree(int32_t radius) const;
    int32_t GetNodeCount(int32_t radius) const;
    // The end points of the tree's rays.
    int32_t GetRayCount(int32_t radius) const;

    // The one set of the program, built on first use.
    static const CAreaVisibilityRays& Get();

private:
    void Build(int32_t radius);
    std::vector<CAreaVisibilityRayNode> m_trees[kMaxRadius + 1];
    int32_t m_rayCounts[kMaxRadius + 1] = {};
};
