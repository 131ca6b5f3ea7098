// The passable ground of the whole map as a tinted shape with its outline,
// drawn over the area while the area map shows the explored map only.
#include "tarvon/area/CAreaSearchMap.h"

#include "pellix/video/DrawLayer.h"

namespace {

constexpr uint32_t kGroundFill = 0xA08F8716u;
constexpr uint32_t kGroundContour = 0xC0FFF700u;

bool OpenClass(uint8_t terrainClass)
{
    switch (terrainClass) {
    case 0:
    case 8:
    case 10:
    case 12:
    case 13:
        return false;
    default:
        return true;
    }
}

CPoint Mid(const CPoint& a, const CPoint& b)
{
    return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

void Vertex(const CPoint& p)
{
    DrawVertex(int16_t(p.x), int16_t(p.y));
}

// The square's corners in walking order (top-left, bottom-left,
// bottom-right, top-right; case bits 0 to 3) give the open part's polygon:
// each open corner, and the midpoint of every edge whose two ends differ.
// Midpoints come in pairs along the walk, each pair one contour segment.
struct Square {
    CPoint polygon[8];
    int corners = 0;
    CPoint mids[4];
    int midCount = 0;

    Square(const CPoint (&at)[4], int caseNumber)
    {
        for (int k = 0; k < 4; ++k) {
            const bool open = caseNumber >> k & 1;
            const bool nextOpen = caseNumber >> ((k + 1) & 3) & 1;
            if (open)
                polygon[corners++] = at[k];
            if (open != nextOpen) {
                mids[midCount] = Mid(at[k], at[(k + 1) & 3]);
                polygon[corners++] = mids[midCount++];
            }
        }
    }
};

} // namespace

void CAreaSearchMap::DrawPassableGround(const CRect& rect) const
{
    const int32_t w = m_nWidth, h = m_nHeight;
    if (h < 2 || w < 2 || m_pixels.empty())
        return;
    const auto at = [&](int32_t x, int32_t y) {
        return CPoint(rect.left + int32_t(int64_t(rect.right - rect.left) * x / w),
                      rect.top + int32_t(int64_t(rect.bottom - rect.top) * y / h));
    };
    const auto open = [&](int32_t x, int32_t y) { return OpenClass(GetTerrainClass(CPoint(x, y))); };
    const auto caseAt = [&](int32_t j, int32_t i) {
        return (open(j - 1, i) ? 1 : 0) | (open(j - 1, i + 1) ? 2 : 0) | (open(j, i + 1) ? 4 : 0) |
               (open(j, i) ? 8 : 0);
    };
    const auto corners = [&](int32_t j, int32_t i, CPoint (&out)[4]) {
        out[0] = at(j - 1, i);
        out[1] = at(j - 1, i + 1);
        out[2] = at(j, i + 1);
        out[3] = at(j, i);
    };
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);

    DrawColor(kGroundFill);
    DrawBegin(DRAW_TRIANGLES);
    for (int32_t i = 0; i + 1 < h; ++i)
        for (int32_t j = 1; j < w; ++j) {
            const int caseNumber = caseAt(j, i);
            if (caseNumber == 0)
                continue;
            CPoint square[4];
            corners(j, i, square);
            const Square shape(square, caseNumber);
            // Every case's polygon is convex: one fan covers it.
            for (int k = 1; k + 1 < shape.corners; ++k) {
                Vertex(shape.polygon[0]);
                Vertex(shape.polygon[k]);
                Vertex(shape.polygon[k + 1]);
            }
            DrawEnd();
        }

    DrawColor(kGroundContour);
    DrawBegin(DRAW_LINES);
    for (int32_t i = 0; i + 1 < h; ++i)
        for (int32_t j = 1; j < w; ++j) {
            const int caseNumber = caseAt(j, i);
            if (caseNumber == 0 || caseNumber == 15)
                continue;
            CPoint square[4];
            corners(j, i, square);
            const Square shape(square, caseNumber);
            for (int k = 0; k + 1 < shape.midCount; k += 2) {
                Vertex(shape.mids[k]);
                Vertex(shape.mids[k + 1]);
            }
            DrawEnd();
        }
    DrawPopState();
}
