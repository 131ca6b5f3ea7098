#pragma once
// Outlines and cell lists of doors, containers and tiled objects: taken from
// the area's vertex table (a list past the table is empty), outlines thinned
// as they are read, and written back as 16-bit pairs.

#include "pellix/base/CRect.h"
#include "tarvon/area/AreaFileRecords.h"

#include <cstdint>
#include <vector>

std::vector<CPoint> AreaObjectOutline(const CAreaFileVertex* pVertices, uint32_t nVertices, uint32_t nFirst,
                                      uint32_t nCount);
std::vector<CPoint> AreaObjectCells(const CAreaFileVertex* pVertices, uint32_t nVertices, uint32_t nFirst,
                                    uint32_t nCount);
std::vector<CAreaFileVertex> AreaObjectPairs(const std::vector<CPoint>& points);
// Inside the outline (even-odd); an object without outline counts as hit.
bool AreaObjectInOutline(const std::vector<CPoint>& outline, const CPoint& point);
// Left and top inclusive, right and bottom exclusive.
inline bool AreaObjectInBox(const CRect& box, const CPoint& point)
{
    return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
}

class CGameArea;

// Draws an outline (in world coordinates) through the area's view
// (CAreaView::DrawPolygon), filled translucently and edged in the colour
// (0xBBGGRR); nothing for fewer than two points or without a display.
bool AreaObjectDrawOutline(CGameArea& area, const std::vector<CPoint>& outline, uint32_t color);
// Draws frame 0 of a sequence of the view's "CURSORS" cell centred on a
// world point, clipped to the view; false when nothing could be drawn.
bool AreaObjectDrawIcon(const CGameArea& area, int32_t sequence, const CPoint& centre);
// Whether icons mark objects now: "Show Triggers On Tab" is on and the
// world screen highlights objects.
bool AreaObjectIconsShown();
// Whether the world screen shows its highlight of objects now.
bool AreaObjectHighlightActive();
