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

namespace {

int64_t Cross(const CPoint& a, const CPoint& b, const CPoint& c)
{
    return int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
}

// The triangle clipped to the rectangle (right and bottom exclusive) and
// filled; a clipped triangle is convex, so one fan covers it.
void FillClippedTriangle(CVidDisplay& display, const CPoint (&triangle)[3], const CRect& clip, uint32_t color,
                         const VidPoint& offset)
{
    CPoint a[9], b[9];
    int n = 3;
    for (int i = 0; i < 3; ++i)
        a[i] = triangle[i];
    // Each pass keeps the side of one edge: x >= left, x <= right, y >= top,
    // y <= bottom (in view coordinates, before the offset).
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        const auto inside = [&](const CPoint& p) {
            switch (edge) {
            case 0: return p.x >= clip.left;
            case 1: return p.x <= clip.right;
            case 2: return p.y >= clip.top;
            default: return p.y <= clip.bottom;
            }
        };
        const auto cut = [&](const CPoint& p, const CPoint& q) {
            const bool vertical = edge < 2;
            const int limit = edge == 0 ? clip.left : edge == 1 ? clip.right : edge == 2 ? clip.top : clip.bottom;
            const int64_t pa = vertical ? p.x : p.y, qa = vertical ? q.x : q.y;
            const int64_t pb = vertical ? p.y : p.x, qb = vertical ? q.y : q.x;
            const int64_t other = pb + (qb - pb) * (limit - pa) / (qa - pa);
            return vertical ? CPoint(limit, int32_t(other)) : CPoint(int32_t(other), limit);
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const CPoint& p = a[i];
            const CPoint& q = a[(i + 1) % n];
            if (inside(p)) {
                b[m++] = p;
                if (!inside(q))
                    b[m++] = cut(p, q);
            } else if (inside(q)) {
                b[m++] = cut(p, q);
            }
        }
        n = m;
        for (int i = 0; i < n; ++i)
            a[i] = b[i];
    }
    if (n >= 3)
        display.DrawFilledPolygon(a, n, color, offset);
}

// Fills a simple polygon by cutting off ears; a polygon that crosses itself
// (no ear left) gets the rest as one fan.
void FillOutline(CVidDisplay& display, const std::vector<CPoint>& outline, const CRect& clip, uint32_t color,
                 const VidPoint& offset)
{
    // Kept between frames so that drawing allocates nothing once grown.
    static std::vector<int> remaining;
    const int count = int(outline.size());
    remaining.resize(size_t(count));
    int64_t area = 0;
    for (int i = 0; i < count; ++i) {
        remaining[size_t(i)] = i;
        area += Cross(CPoint(0, 0), outline[size_t(i)], outline[size_t((i + 1) % count)]);
    }
    const int64_t turn = area >= 0 ? 1 : -1;
    const auto at = [&](int k) -> const CPoint& { return outline[size_t(remaining[size_t(k)])]; };
    int n = count;
    int guard = 0;
    for (int k = 0; n > 3 && guard < n;) {
        const int prev = (k + n - 1) % n, next = (k + 1) % n;
        const CPoint &a = at(prev), &b = at(k), &c = at(next);
        bool ear = Cross(a, b, c) * turn > 0;
        for (int j = 0; ear && j < n; ++j) {
            if (j == prev || j == k || j == next)
                continue;
            const CPoint& p = at(j);
            ear = !(Cross(a, b, p) * turn >= 0 && Cross(b, c, p) * turn >= 0 && Cross(c, a, p) * turn >= 0);
        }
        if (ear) {
            const CPoint triangle[3] = {a, b, c};
            FillClippedTriangle(display, triangle, clip, color, offset);
            remaining.erase(remaining.begin() + k);
            --n;
            guard = 0;
            k = k % n;
        } else {
            ++guard;
            k = (k + 1) % n;
        }
    }
    for (int k = 1; k + 1 < n; ++k) {
        const CPoint triangle[3] = {at(0), at(k), at(k + 1)};
        FillClippedTriangle(display, triangle, clip, color, offset);
    }
}

} // namespace

bool AreaObjectDrawOutline(const CGameArea& area, const std::vector<CPoint>& outline, uint32_t color)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!app || outline.size() < 2)
        return false;
    const CAreaView& view = area.m_view;
    // Screen point = world point - offset: the view's corner shows the last
    // render position.
    const VidPoint offset{view.m_lastRenderPosition.x - view.m_viewRect.left,
                          view.m_lastRenderPosition.y - view.m_viewRect.top};
    const VidRect clip{view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right, view.m_viewRect.bottom};
    CVidDisplay& display = app->m_vid;
    const uint32_t shown = display.ApplyBrightnessContrast(color);
    // The inside is tinted translucently under the edge; the clip is the
    // view in world coordinates, as the outline's points are.
    if (outline.size() >= 3) {
        const CRect worldClip(clip.left + offset.x, clip.top + offset.y, clip.right - 1 + offset.x,
                              clip.bottom - 1 + offset.y);
        FillOutline(display, outline, worldClip, shown, offset);
    }
    return display.DrawPolygonOutline(outline.data(), int(outline.size()), clip, shown, offset);
}

bool AreaObjectDrawIcon(const CGameArea& area, int32_t sequence, const CPoint& centre)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVidCell* icons = area.m_view.m_pTriggerIcons;
    VidPoint size{}, hotSpot{};
    if (!app || !icons || !icons->GetRes() || !icons->SequenceSet(sequence) || !icons->FrameSet(0)
        || !icons->GetCurrentFrameSize(size) || !icons->GetCurrentCenterPoint(hotSpot))
        return false;
    const CAreaView& view = area.m_view;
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
    return world && world->IsHighlightActive();
}
