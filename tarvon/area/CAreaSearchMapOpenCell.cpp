/*
 * Finds the open cell nearest to a given one by walking square rings outward from it, optionally
 * only toward one side. FindNearestOpenCell tries the wanted direction first, then all directions,
 * and falls back to the cell it was given.
 */
#include "tarvon/area/CAreaSearchMap.h"

namespace {

// Whether a cell at (column offset dx, row offset dy) of a ring lies in the
// half or quarter the direction code asks for.
bool InDirection(int32_t nDirection, int32_t dx, int32_t dy)
{
    // Bounds include the axes, so the centre cell passes for every code.
    switch (nDirection) {
    case 0: return dy >= 0;
    case 2: return dy >= 0 && dx <= 0;
    case 4: return dx <= 0;
    case 6: return dy <= 0 && dx <= 0;
    case 8: return dy <= 0;
    case 10: return dy <= 0 && dx >= 0;
    case 12: return dx >= 0;
    case 14: return dy >= 0 && dx >= 0;
    default: return true;
    }
}

} // namespace

bool CAreaSearchMap::FindOpenInRings(const CPoint& cell, const uint8_t* pTable, int32_t nSize, int32_t nDirection,
                                     CPoint& found) const
{
    // Ring i holds the cells whose larger offset is i; the first open one in row order wins.
    for (int32_t i = 0; i < m_nWidth && i < m_nHeight; ++i) {
        for (int32_t j = -i; j <= i; ++j) {
            const bool fullRow = j == -i || j == i;
            // Inner rows visit just their two ends. For i = 2, rows -2 and 2 take five cells each
            // and rows -1 to 1 take two each, 16 in all without repeats.
            const int32_t step = fullRow ? 1 : (i > 0 ? 2 * i : 1);
            for (int32_t dx = -i; dx <= i; dx += step) {
                if (!InDirection(nDirection, dx, j))
                    continue;
                const CPoint c(cell.x + dx, cell.y + j);
                if (GetCellCostWithFootprint(c, pTable, nSize, nullptr, 1) != TERRAIN_BLOCKED) {
                    found = c;
                    return true;
                }
            }
        }
    }
    return false;
}

CPoint CAreaSearchMap::FindNearestOpenCell(const CPoint& cell, const uint8_t* pTable, int32_t nSize,
                                           int32_t nDirection) const
{
    CPoint found = cell;
    if (FindOpenInRings(cell, pTable, nSize, nDirection, found))
        return found;
    // Other codes already searched every direction, so a second pass would find nothing new.
    const bool limited = nDirection >= 0 && nDirection <= 14 && nDirection % 2 == 0;
    if (limited && FindOpenInRings(cell, pTable, nSize, -1, found))
        return found;
    return cell;
}
