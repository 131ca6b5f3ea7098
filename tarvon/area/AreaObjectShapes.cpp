/*
 * Converts the outlines and cell lists of area objects between the shared vertex table and point
 * vectors, tests points against them, and draws outlines and icons through the area's view.
 * Reading goes through AreaFileRange, so a bad list becomes an empty vector. The drawing functions
 * report false when the display or their data is not there.
 */
#include "tarvon/area/AreaObjectShapes.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidPoly.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/area/AreaFileRules.h"

std::vector<CPoint> AreaObjectCells(const CAreaFileVertex* pVertices, uint32_t nVertices, uint32_t nFirst,
                                    uint32_t nCount)
{
    // A null table counts as zero vertices, so nothing is read through it. In a table of 10, a
    // list with first 8 and count 4 runs past the end and comes out empty.
    const CAreaFileRange range = AreaFileRange(nFirst, nCount, pVertices ? nVertices : 0);
    std::vector<CPoint> points;
    points.reserve(range.nCount);
    for (uint32_t i = 0; i < range.nCount; ++i)
        points.emplace_back(pVertices[range.nFirst + i].x, pVertices[range.nFirst + i].y);
    return points;
}

std::vector<CPoint> AreaObjectOutline(const CAreaFileVertex* pVertices, uint32_t nVertices, uint32_t nFirst,
                                      uint32_t nCount)
{
    const CAreaFileRange range = AreaFileRange(nFirst, nCount, pVertices ? nVertices : 0);
    // Thinning works in place and the vertex table is shared and const, so it is done on a copy.
    // The points (0,0), (5,0), (10,0), (10,8) come out as three, because (5,0) lies between two
    // others with the same y.
    std::vector<CAreaFileVertex> copy(pVertices + range.nFirst, pVertices + range.nFirst + range.nCount);
    copy.resize(size_t(AreaFileCleanOutline(copy.data(), int(copy.size()))));
    std::vector<CPoint> points;
    points.reserve(copy.size());
    for (const CAreaFileVertex& v : copy)
        points.emplace_back(v.x, v.y);
    return points;
}

std::vector<CAreaFileVertex> AreaObjectPairs(const std::vector<CPoint>& points)
{
    std::vector<CAreaFileVertex> pairs;
    pairs.reserve(points.size());
    // The pairs hold 16 bits each way, so coordinates have to lie within -32768 to 32767 to come
    // back unchanged.
    for (const CPoint& p : points)
        pairs.push_back({int16_t(p.x), int16_t(p.y)});
    return pairs;
}

bool AreaObjectInOutline(const std::vector<CPoint>& outline, const CPoint& point)
{
    // The empty test comes first, so the polygon test never gets an outline without points.
    return outline.empty() || IsPointInPolygon(outline.data(), int(outline.size()), point);
}

bool AreaObjectDrawOutline(CGameArea& area, const std::vector<CPoint>& outline, uint32_t color)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!app || outline.size() < 2)
        return false;
    // The outline's own box bounds the drawing besides the view.
    CRect bounds(outline[0].x, outline[0].y, outline[0].x, outline[0].y);
    // Right and bottom are exclusive, hence the + 1: points with x from 10 to 20 give left 10 and
    // right 21. The first point is visited again so that it gets this margin too.
    for (const CPoint& p : outline) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x + 1);
        bounds.bottom = std::max(bounds.bottom, p.y + 1);
    }
    return area.m_view.DrawPolygon(outline.data(), int32_t(outline.size()), bounds,
                                   app->m_vid.ApplyBrightnessContrast(color)) != 0;
}

bool AreaObjectDrawIcon(const CGameArea& area, int32_t sequence, const CPoint& centre)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVidCell* icons = area.m_view.m_pTriggerIcons;
    VidPoint size{}, hotSpot{};
    // The order matters: the sequence and then the frame must be selected before the size and
    // centre point of the current frame are asked for.
    if (!app || !icons || !icons->GetRes() || !icons->SequenceSet(sequence) || !icons->FrameSet(0)
        || !icons->GetCurrentFrameSize(size) || !icons->GetCurrentCenterPoint(hotSpot))
        return false;
    const CAreaView& view = area.m_view;
    // From world to screen: take off the scroll position, add the view's corner, go back half the
    // frame and add its hot spot. With centre 500, scroll 300, view left 0, width 32 and hot spot
    // 10, x is 500 - 300 + 0 - 16 + 10 = 194.
    const int32_t x = centre.x - view.m_lastRenderPosition.x + view.m_viewRect.left - size.x / 2 + hotSpot.x;
    const int32_t y = centre.y - view.m_lastRenderPosition.y + view.m_viewRect.top - size.y / 2 + hotSpot.y;
    const VidRect clip{view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right, view.m_viewRect.bottom};
    return icons->Render(x, y, clip, nullptr, 0, 0, 255);
}

bool AreaObjectIconsShown()
{
    CVasGame* game = GameGetGame();
    return game && game->GetOptions()->m_bShowTriggersOnTab && AreaObjectHighlightActive();
}

bool AreaObjectHighlightActive()
{
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // Before the world screen exists nothing counts as highlighted, which also keeps the icons
    // hidden.
    return world && world->IsHighlightActive();
}
