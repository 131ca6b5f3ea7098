/*
 * Draws two debug layers over the area, the terrain bitmap's colours and the live search marks.
 * DrawDebugOverlays picks the layers from the options and the held modifier keys. Each layer asks
 * VisibleCells for the range of cells under the view and fills one CellRect for each cell that has
 * a colour.
 */
#include "tarvon/area/CAreaSearchMap.h"

#include "pellix/video/DrawQuads.h"
#include "tarvon/game/CGameOptions.h"

#include <algorithm>

namespace {

CRect CellRect(const CPoint& origin, int32_t x, int32_t y)
{
    const int32_t left = origin.x + x * SEARCH_CELL_WIDTH, top = origin.y + y * SEARCH_CELL_HEIGHT;
    return CRect(left, top, left + SEARCH_CELL_WIDTH, top + SEARCH_CELL_HEIGHT);
}

// The cells under the view rectangle, given the screen point of the map's
// top-left corner.
void VisibleCells(const CPoint& origin, const CRect& view, int32_t width, int32_t height, CRect& cells)
{
    // Right and bottom are exclusive, and the added 1 keeps the cell under the view's far edge. An
    // edge 2.5 cells from the origin divides to 2, so right becomes 3 and column 2 is still drawn.
    cells.left = std::max(0, (view.left - origin.x) / SEARCH_CELL_WIDTH);
    cells.top = std::max(0, (view.top - origin.y) / SEARCH_CELL_HEIGHT);
    cells.right = std::min(width, (view.right - origin.x) / SEARCH_CELL_WIDTH + 1);
    cells.bottom = std::min(height, (view.bottom - origin.y) / SEARCH_CELL_HEIGHT + 1);
}

uint32_t CountShade(int count)
{
    // A low count gives the brightest shade: 1 gives 255, 2 gives 127, 3 gives 85. Zero is treated
    // as 1 to avoid a division by zero.
    return uint32_t(255 / (count ? count : 1));
}

} // namespace

void CAreaSearchMap::DrawTerrainOverlay(const CPoint& origin, const CRect& view) const
{
    const CResBitmap* bitmap = m_bitmap.Demand();
    if (!bitmap || m_pixels.empty())
        return;
    CRect cells;
    VisibleCells(origin, view, m_nWidth, m_nHeight, cells);
    for (int32_t y = cells.top; y < cells.bottom; ++y) {
        for (int32_t x = cells.left; x < cells.right; ++x) {
            CResBitmapColor colour;
            if (!bitmap->GetPixelColor(x, y, colour))
                continue;
            // Red goes into the lowest byte and blue into the third, below the alpha byte. Black
            // cells are left undrawn.
            const uint32_t rgb = uint32_t(colour.rgbRed) | uint32_t(colour.rgbGreen) << 8 |
                                 uint32_t(colour.rgbBlue) << 16;
            if (rgb != 0)
                DrawFillRect(CellRect(origin, x, y), view, 0xA0000000u | rgb);
        }
    }
}

void CAreaSearchMap::DrawMarksOverlay(const CPoint& origin, const CRect& view) const
{
    if (!m_pLiveMarks)
        return;
    CRect cells;
    VisibleCells(origin, view, m_nWidth, m_nHeight, cells);
    for (int32_t y = cells.top; y < cells.bottom; ++y) {
        for (int32_t x = cells.left; x < cells.right; ++x) {
            // A cell gets one colour even when several marks are set, so the order of the tests is
            // the precedence: obstacle green, counter B red, counter A blue, see-through yellow. A
            // colour of 0 means no mark matched.
            const uint8_t marks = m_pLiveMarks[x + y * m_nWidth];
            uint32_t colour = 0;
            if (marks & MARK_OBSTACLE)
                colour = 0xAA00FF00u;
            else if (marks & MARK_COUNTER_B)
                colour = 0xAA000000u | CountShade((marks & MARK_COUNTER_B) >> 4);
            else if (marks & MARK_COUNTER_A)
                colour = 0xAA000000u | CountShade((marks & MARK_COUNTER_A) >> 1) << 16;
            else if (marks & MARK_SEE_THROUGH)
                colour = 0xAA00FFFFu;
            if (colour)
                DrawFillRect(CellRect(origin, x, y), view, colour);
        }
    }
}

void CAreaSearchMap::DrawDebugOverlays(const CGameOptions& options, uint32_t nKeyModifiers, const CPoint& origin,
                                       const CRect& view) const
{
    // The two tests are independent; when both pass, the marks are drawn over the terrain.
    if (options.m_bRenderSearchMap && (nKeyModifiers & 0x3))
        DrawTerrainOverlay(origin, view);
    if (options.m_bRenderDynamicSearchMap && (nKeyModifiers & 0xC0))
        DrawMarksOverlay(origin, view);
}
