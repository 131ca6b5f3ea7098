#pragma once
// The search grid shared by the search map, the path finder and the
// requests: cells of 16 x 12 area pixels, at most 320 x 320 of them, a cell
// stored in a path as the node column + (319 - row) x 320, and the two
// terrain cost tables for objects that bring none of their own.

#include "pellix/base/CRect.h"

#include <cstdint>

constexpr int32_t SEARCH_CELL_WIDTH = 16;
constexpr int32_t SEARCH_CELL_HEIGHT = 12;
constexpr int32_t SEARCH_GRID_SIZE = 320;
constexpr int32_t SEARCH_GRID_CELLS = SEARCH_GRID_SIZE * SEARCH_GRID_SIZE;

// A cost of 255 blocks a cell; every other value is the price of entering it.
constexpr uint8_t TERRAIN_BLOCKED = 255;

// Walkers: blocked on classes 0, 8, 10, 12, 13 and 14.
extern const uint8_t DEFAULT_TERRAIN_TABLE[16];
// Sight: blocked on classes 0, 10 and 13.
extern const uint8_t DEFAULT_VISIBLE_TERRAIN_TABLE[16];

inline int32_t SearchNodeIndex(int32_t x, int32_t y)
{
    return x + (SEARCH_GRID_SIZE - 1 - y) * SEARCH_GRID_SIZE;
}
inline int32_t SearchNodeX(int32_t node)
{
    return node % SEARCH_GRID_SIZE;
}
inline int32_t SearchNodeY(int32_t node)
{
    return SEARCH_GRID_SIZE - 1 - node / SEARCH_GRID_SIZE;
}
inline CPoint SearchCellOfPoint(const CPoint& pt)
{
    return CPoint(pt.x / SEARCH_CELL_WIDTH, pt.y / SEARCH_CELL_HEIGHT);
}
inline CPoint SearchCellCentre(const CPoint& cell)
{
    return CPoint(cell.x * SEARCH_CELL_WIDTH + SEARCH_CELL_WIDTH / 2, cell.y * SEARCH_CELL_HEIGHT + SEARCH_CELL_HEIGHT / 2);
}
