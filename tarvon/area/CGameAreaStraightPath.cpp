/*
 * Tells whether the straight line between two world points can be walked, by sampling it and
 * asking the search map what the walker's footprint costs at each sample. The cheap tests of
 * distance, visibility and map bounds come first and can end the call before the sampling starts.
 */
#include "tarvon/area/CGameArea.h"

#include <cmath>

namespace {

// This is 448 pixels squared, so a limited walk of exactly 448 pixels still passes.
constexpr int64_t kLimitDistance2 = 0x31000;
// One sample per 12 pixels, the height of a search cell.
constexpr int32_t kSampleSpacing = 12;

} // namespace

bool CGameArea::IsStraightPathClear(const CPoint& from, const CPoint& to, const uint8_t* pTable, int32_t nSize,
                                    int32_t bLimit)
{
    if (from == to)
        return true;
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    // The limited walk goes from explored ground to ground seen now.
    if (bLimit &&
        (dx * dx + dy * dy > kLimitDistance2 || !m_visibility.IsExplored(from) || !m_visibility.IsVisible(to)))
        return false;
    const CPoint fromCell = SearchCellOfPoint(from);
    const CPoint toCell = SearchCellOfPoint(to);
    if (!m_searchMap.IsInMap(fromCell) || !m_searchMap.IsInMap(toCell))
        return false;
    if (fromCell == toCell)
        return true;
    const int64_t distance = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
    const int64_t samples = (distance + kSampleSpacing - 1) / kSampleSpacing;
    if (samples <= 0)
        return true;
    // Steps are in 1/1024 pixel: a dx of 100 alone gives 9 samples and a stepX of 11377.
    const int64_t stepX = (dx << 10) / samples;
    const int64_t stepY = (dy << 10) / samples;
    for (int64_t k = 1; k <= samples; ++k) {
        // The last sample is the end point itself, as rounded steps can stop short: 9 steps of
        // 11377 reach pixel 99, not 100.
        const CPoint sample = k == samples ? to
                                           : CPoint(int32_t(((int64_t(from.x) << 10) + stepX * k) >> 10),
                                                    int32_t(((int64_t(from.y) << 10) + stepY * k) >> 10));
        if (bLimit && !m_visibility.IsExplored(sample))
            return false;
        if (m_searchMap.GetCellCostWithFootprint(SearchCellOfPoint(sample), pTable, nSize, nullptr, 0) ==
            TERRAIN_BLOCKED)
            return false;
    }
    return true;
}
