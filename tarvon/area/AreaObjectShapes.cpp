#include "tarvon/area/AreaObjectShapes.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidPoly.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/area/AreaFileRules.h"

std::vector<CPoint> AreaObjectCells(const CAreaFileVertex* pVertices, uint32_t nVertices, uint32_t nFirst,
                                    uint32_t nCount)
{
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
    for (const CPoint& p : points)
        pairs.push_back({int16_t(p.x), int16_t(p.y)});
    return pairs;
}

bool AreaObjectInOutline(const std::vector<CPoint>& outline, const CPoint& point)
{
    return outline.empty() || IsPointInPolygon(outline.data(), int(outline.size()), point);
}

bool AreaObjectDrawOutline(const CGameArea& area, const std::vector<CPoint>& outline, uint32_t color)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!app || outline.size() < 2)
        return false;
    const CAreaView& view = area.m_view;
    const VidPoint offset{view.m_viewRect.left - view.m_lastRenderPosition.x,
                          view.m_viewRect.top - view.m_lastRenderPosition.y};
    const VidRect clip{view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right, view.m_viewRect.bottom};
    CVidDisplay& display = app->m_vid;
    return display.DrawPolygonOutline(outline.data(), int(outline.size()), clip, display.ApplyBrightnessContrast(color),
                                      offset);
}

bool AreaObjectHighlightActive()
{
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world && world->IsHighlightActive();
}
