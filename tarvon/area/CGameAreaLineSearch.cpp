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
    int32_t x = start.x * 1024 + 512, y = start.y * 1024 + 512;
    const int32_t stepX = dx * 1024 / steps, stepY = dy * 1024 / steps;
    CPoint cell = start;
    for (int32_t i = 0; i < nStepLimit; ++i) {
        if (cell == target)
            return false;
        if (test(cell)) {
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
