/*
 * Steps along straight lines between cells of the search map and tests the cells on the way. Two
 * searches share one walk and differ only in their test: they stop at the first cell that passes
 * and hand it back through `start`. The sight check asks the opposite, whether nothing on the way
 * blocks; it takes points in pixels, rules out distance and fog first, and then walks the cells
 * itself.
 */
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CAreaSearchMap.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Walks the cells of the straight line from `start` toward `target`: the
// axis of the larger difference advances one cell a step, the other by its
// share, both held in 1/1024 cell from the cell centre. The start is tested
// first; reaching the target ends the walk without it.
template <class Test>
bool WalkLine(const CPoint& target, CPoint& start, int32_t nStepLimit, Test test)
{
    const int32_t dx = target.x - start.x, dy = target.y - start.y;
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return false;
    // From (2, 3) to (6, 5) there are 4 steps of 1024 across and 512 down, beginning at 2560 and
    // 3584. The shift by 10 then gives the cells (3, 4), (4, 4), (5, 5) and (6, 5).
    int32_t x = start.x * 1024 + 512, y = start.y * 1024 + 512;
    const int32_t stepX = dx * 1024 / steps, stepY = dy * 1024 / steps;
    CPoint cell = start;
    for (int32_t i = 0; i < nStepLimit; ++i) {
        if (cell == target)
            return false;
        if (test(cell)) {
            // `start` changes only on success; after a failed walk it still holds the caller's
            // cell.
            start = cell;
            return true;
        }
        x += stepX;
        y += stepY;
        cell = CPoint(x >> 10, y >> 10);
    }
    return false;
}

} // namespace

bool CGameArea::FindSteppableCellOnLine(const CPoint& target, CPoint& start, int32_t bFlag, int32_t nStepLimit)
{
    return WalkLine(target, start, nStepLimit,
                    [&](const CPoint& cell) { return m_searchMap.GetStepCost(cell, bFlag) < TERRAIN_BLOCKED; });
}

bool CGameArea::FindOpenPointOnLine(const CPoint& target, CPoint& start, int32_t nSize, int32_t nStepLimit)
{
    return WalkLine(target, start, nStepLimit, [&](const CPoint& cell) {
        return m_visibility.IsExplored(SearchCellCentre(cell)) &&
               m_searchMap.GetCellCostWithFootprint(cell, DEFAULT_TERRAIN_TABLE, nSize, nullptr, 0) < TERRAIN_BLOCKED;
    });
}

bool CGameArea::HasLineOfSight(const CPoint& from, const CPoint& to, const uint8_t* pTable, int32_t bVisibility,
                               int32_t nRange)
{
    if (from == to)
        return true;
    const int64_t range = nRange == 0 ? 448 : nRange;
    // Distance down the screen counts a third more: 336 pixels straight down make 448, just within
    // the default range.
    const int64_t dx = to.x - from.x, dy = int64_t(to.y - from.y) * 4 / 3;
    if (dx * dx + dy * dy > range * range)
        return false;
    const CPoint start = SearchCellOfPoint(from), end = SearchCellOfPoint(to);
    if (!m_searchMap.IsInMap(start) || !m_searchMap.IsInMap(end) || from.x < 0 || from.y < 0 || to.x < 0 || to.y < 0)
        return false;
    if (bVisibility && (!m_visibility.IsExplored(from) || !m_visibility.IsVisible(to)))
        return false;
    if (start == end)
        return true;
    const int32_t cellsX = end.x - start.x, cellsY = end.y - start.y;
    const int32_t steps = std::max(std::abs(cellsX), std::abs(cellsY));
    int32_t x = start.x * 1024 + 512, y = start.y * 1024 + 512;
    const int32_t stepX = cellsX * 1024 / steps, stepY = cellsY * 1024 / steps;
    CPoint cell = start;
    // The walk stops on reaching the end cell without testing it, so a target in a blocked cell
    // can still be seen.
    for (int32_t i = 0; i <= steps && cell != end; ++i) {
        if (m_searchMap.GetCellCost(cell, pTable, nullptr, 0) == TERRAIN_BLOCKED)
            return false;
        if (bVisibility && !m_visibility.IsExplored(CPoint(cell.x * SEARCH_CELL_WIDTH, cell.y * SEARCH_CELL_HEIGHT)))
            return false;
        x += stepX;
        y += stepY;
        cell = CPoint(x >> 10, y >> 10);
    }
    return true;
}
