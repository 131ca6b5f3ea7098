/*
 * Fills polygons into a 32-bit pixel buffer and answers geometric questions about them. A caller
 * gives the points with SetPoints, then calls FillPolygon for any outline or FillMonotone for one
 * that goes down and up once. Both walk the edges row by row in whole numbers and pass each span
 * to the routine SetSpanOperation chose from the flags. The free functions at the end keep no
 * state and work on point arrays.
 */
#include "pellix/video/CVidPoly.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {
CRect Inclusive(const CRect& clip)
{
    // From here on right and bottom are the last column and row inside, so a clip from 0 to 512
    // becomes 0 to 511.
    return {clip.left, clip.top, clip.right - 1, clip.bottom - 1};
}

// The buffer row of polygon row y, or null outside the clip's rows.
uint32_t* RowOf(uint32_t* pixels, int pitchBytes, const CRect& clip, int y, uint32_t flags)
{
    if (y < clip.top || y > clip.bottom)
        return nullptr;
    // The buffer's first row stands for the clip's top, or for its bottom when drawn bottom-up:
    // with clip rows 10 to 19, y = 12 lands in row 2, or in row 7 bottom-up.
    const int r = (flags & VIDPOLY_BOTTOM_UP) ? clip.bottom - y : y - clip.top;
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + ptrdiff_t(r) * pitchBytes);
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Counts direction changes of one coordinate around the polygon.
int DirectionChanges(const CPoint* points, int count, bool useY)
{
    auto value = [&](int i) { return useY ? points[i % count].y : points[i % count].x; };
    int start = -1;
    for (int i = 0; i < count; ++i)
        if (value(i + 1) != value(i)) {
            start = i;
            break;
        }
    if (start < 0)
        return 0;
    int changes = 0, previous = 0;
    // Flat edges are skipped, and the walk takes one edge more than the polygon has, so the last
    // direction is compared with the first again. An outline that goes down and up once therefore
    // gives 2.
    for (int k = 0; k <= count; ++k) {
        const int d = Sign(value(start + k + 1) - value(start + k));
        if (d == 0)
            continue;
        if (previous != 0 && d != previous)
            ++changes;
        previous = d;
    }
    return changes;
}
}

CVidPoly::CVidPoly()
    : m_pPoints(nullptr), m_nCount(-1), m_pEdgeTable(nullptr), m_pActiveEdges(nullptr),
      m_pSpanOperation(&CVidPoly::FillSpan)
{
}

void CVidPoly::SetPoints(const CVidPolyPoint* points, int count)
{
    // The points are borrowed, not copied, so the array must stay alive until the fill is done.
    m_pPoints = points;
    m_nCount = count;
}

void CVidPoly::SetSpanOperation(uint32_t flags)
{
    const bool mirrored = flags & VIDPOLY_MIRRORED;
    // Fill takes precedence over translucent; with neither flag the covered pixels keep their
    // colour and lose half their alpha.
    if (flags & VIDPOLY_FILL)
        m_pSpanOperation = mirrored ? &CVidPoly::FillSpanMirrored : &CVidPoly::FillSpan;
    else if (flags & VIDPOLY_TRANSLUCENT)
        m_pSpanOperation = mirrored ? &CVidPoly::FillTranslucentSpanMirrored : &CVidPoly::FillTranslucentSpan;
    else
        m_pSpanOperation = mirrored ? &CVidPoly::HalveAlphaSpanMirrored : &CVidPoly::HalveAlphaSpan;
}

void CVidPoly::FillSpan(uint32_t* row, int x0, int x1, uint32_t value, const CRect&)
{
    for (int x = x0; x <= x1; ++x)
        row[x] = value;
}

void CVidPoly::FillSpanMirrored(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip)
{
    // The clip is already inclusive, so this is the last column's index: in a 512-pixel clip it is
    // 511, and x = 0 goes to column 511.
    const int width = clip.right - clip.left;
    for (int x = x0; x <= x1; ++x)
        row[width - x] = value;
}

void CVidPoly::FillTranslucentSpan(uint32_t* row, int x0, int x1, uint32_t value, const CRect&)
{
    for (int x = x0; x <= x1; ++x)
        row[x] = value | 0x4F000000u;
}

void CVidPoly::FillTranslucentSpanMirrored(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip)
{
    const int width = clip.right - clip.left;
    for (int x = x0; x <= x1; ++x)
        row[width - x] = value | 0x4F000000u;
}

void CVidPoly::HalveAlphaSpan(uint32_t* row, int x0, int x1, uint32_t, const CRect&)
{
    // The low three bytes are kept and the top byte is halved rounding down, so alpha 255 becomes
    // 127.
    for (int x = x0; x <= x1; ++x)
        row[x] = (row[x] & 0x00FFFFFFu) | (((row[x] >> 24) >> 1) << 24);
}

void CVidPoly::HalveAlphaSpanMirrored(uint32_t* row, int x0, int x1, uint32_t, const CRect& clip)
{
    const int width = clip.right - clip.left;
    for (int x = x0; x <= x1; ++x) {
        uint32_t& p = row[width - x];
        p = (p & 0x00FFFFFFu) | (((p >> 24) >> 1) << 24);
    }
}

// Scanline fill by the even-odd rule. Edges wait in a table sorted by top row, join the active
// list when y reaches them, and each pair of neighbours in that list bounds a span. It returns
// false without points, with fewer than three, or when all lie at one height.
bool CVidPoly::FillPolygon(uint32_t* pixels, int pitchBytes, const CRect& clipRect, uint32_t value, uint32_t flags,
                           CPoint)
{
    const CRect clip = Inclusive(clipRect);
    if (!m_pPoints || m_nCount < 3)
        return false;
    SetSpanOperation(flags);
    std::unique_ptr<Edge[]> edges(new Edge[size_t(m_nCount)]);
    m_pEdgeTable = nullptr;
    m_pActiveEdges = nullptr;
    int used = 0;
    for (int i = 0; i < m_nCount; ++i) {
        const CVidPolyPoint& a = m_pPoints[i];
        const CVidPolyPoint& b = m_pPoints[(i + 1) % m_nCount];
        if (a.y == b.y)
            continue;
        const CVidPolyPoint& top = a.y < b.y ? a : b;
        const CVidPolyPoint& bottom = a.y < b.y ? b : a;
        Edge& e = edges[used++];
        const int dx = bottom.x - top.x;
        const int adx = std::abs(dx);
        e.dy = bottom.y - top.y;
        e.x = top.x;
        e.topY = top.y;
        e.direction = dx < 0 ? -1 : 1;
        // The slope is split into a whole step per row and a remainder gathered in error. For dx =
        // 5 and dy = 3 the step is 1 and the increment 2, so x moves on by 2, 3 and then 5 over
        // the three rows.
        e.step = e.direction * (adx / e.dy);
        e.error = 1 - e.dy;
        e.errorIncrement = adx - (adx / e.dy) * e.dy;
        e.rowsLeft = e.dy;
        Edge** at = &m_pEdgeTable;
        while (*at && ((*at)->topY < e.topY || ((*at)->topY == e.topY && (*at)->x <= e.x)))
            at = &(*at)->next;
        e.next = *at;
        *at = &e;
    }
    if (!m_pEdgeTable)
        return false;

    int y = m_pEdgeTable->topY;
    while (m_pEdgeTable || m_pActiveEdges) {
        while (m_pEdgeTable && m_pEdgeTable->topY == y) {
            Edge* e = m_pEdgeTable;
            m_pEdgeTable = e->next;
            Edge** at = &m_pActiveEdges;
            while (*at && (*at)->x < e->x)
                at = &(*at)->next;
            e->next = *at;
            *at = e;
        }
        // Rows outside the clip draw nothing, but their edges are still stepped below so that x is
        // right when the clip is reached.
        if (uint32_t* row = RowOf(pixels, pitchBytes, clip, y, flags)) {
            for (Edge* e = m_pActiveEdges; e && e->next; e = e->next->next) {
                const int x0 = std::max(e->x - clip.left, 0);
                const int x1 = std::min(e->next->x, clip.right) - clip.left;
                if (x1 >= x0)
                    (this->*m_pSpanOperation)(row, x0, x1, value, clip);
            }
        }
        for (Edge** at = &m_pActiveEdges; *at;) {
            Edge* e = *at;
            const int before = e->rowsLeft--;
            // While edges still wait, an edge leaves before its bottom row, where the next edge
            // takes over: rows 2 to 4 for one from y = 2 to 5. Once the table is empty it stays
            // one row longer, so row 5, the bottom of the shape, is drawn too.
            const bool leaves = m_pEdgeTable ? e->rowsLeft == 0 : before <= 0;
            if (leaves) {
                *at = e->next;
                continue;
            }
            e->x += e->step;
            e->error += e->errorIncrement;
            if (e->error >= 0) {
                e->x += e->direction;
                e->error -= e->dy;
            }
            at = &e->next;
        }
        // Edges may have crossed, or started from one point in the wrong order, so the list is
        // sorted by x again; the pairing of spans depends on it.
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (Edge** at = &m_pActiveEdges; *at && (*at)->next; at = &(*at)->next) {
                Edge* a = *at;
                Edge* b = a->next;
                if (b->x < a->x) {
                    a->next = b->next;
                    b->next = a;
                    *at = b;
                    swapped = true;
                }
            }
        }
        ++y;
    }
    // The edges belong to this call's array, so no pointer to them may outlive it.
    m_pEdgeTable = m_pActiveEdges = nullptr;
    return true;
}

namespace {
// One side of a monotone chain, walked as a Bresenham stepper.
struct Chain {
    int index;
    int next;
    int direction; // +1 forward, -1 backward around the polygon
    int x, endY, sign, step, remainder, error, dy;
};

void AdvanceChain(Chain& c, const CVidPolyPoint* p, int count, int bottomY)
{
    // Flat edges are passed over, which puts x at the far end of a flat run. If the next edge
    // climbs, as it does at the bottom vertex, the chain holds its column, and an end row below
    // the polygon keeps it from advancing again.
    for (int tries = 0; tries < count; ++tries) {
        c.index = c.next;
        c.next = (c.index + c.direction + count) % count;
        const int dy = p[c.next].y - p[c.index].y;
        if (dy == 0)
            continue;
        c.x = p[c.index].x;
        if (dy < 0)
            break; // not monotone here: hold the vertex's column
        const int dx = p[c.next].x - p[c.index].x;
        c.dy = dy;
        c.endY = p[c.next].y;
        c.sign = dx < 0 ? -1 : 1;
        c.step = c.sign * (std::abs(dx) / dy);
        c.remainder = std::abs(dx) % dy;
        // Rounds later than FillPolygon: for dx = 1 and dy = 2 this moves x on the second row, the
        // other on the first, so the two fills can differ by a pixel along a slanted edge.
        c.error = c.remainder - dy;
        return;
    }
    c.x = p[c.index].x;
    c.dy = 1;
    c.endY = bottomY + 1;
    c.sign = 1;
    c.step = c.remainder = 0;
    c.error = -1;
}
}

bool CVidPoly::FillMonotone(uint32_t* pixels, int pitchBytes, const CRect& clipRect, uint32_t value,
                            uint32_t flags, CPoint)
{
    const CRect clip = Inclusive(clipRect);
    if (!m_pPoints || m_nCount < 3)
        return false;
    SetSpanOperation(flags);
    int top = 0, bottomY = m_pPoints[0].y;
    for (int i = 1; i < m_nCount; ++i) {
        if (m_pPoints[i].y < m_pPoints[top].y)
            top = i;
        bottomY = std::max<int>(bottomY, m_pPoints[i].y);
    }
    const int topY = m_pPoints[top].y;
    // Both chains start at the top vertex with their end row already reached, so the first pass of
    // the loop loads their first real edges.
    Chain left{top, top, 1, m_pPoints[top].x, topY, 1, 0, 0, -1, 1};
    Chain right{top, top, -1, m_pPoints[top].x, topY, 1, 0, 0, -1, 1};
    for (int y = topY; y <= bottomY; ++y) {
        for (Chain* c : {&left, &right})
            if (c->endY == y)
                AdvanceChain(*c, m_pPoints, m_nCount, bottomY);
        if (uint32_t* row = RowOf(pixels, pitchBytes, clip, y, flags)) {
            // The names do not say which side a chain is on: it depends on the winding, and on a
            // flat bottom the two swap ends. Hence the smaller and larger x are taken.
            const int x0 = std::max(std::min(left.x, right.x) - clip.left, 0);
            const int x1 = std::min(std::max(left.x, right.x), clip.right) - clip.left;
            if (x1 >= x0)
                (this->*m_pSpanOperation)(row, x0, x1, value, clip);
        }
        for (Chain* c : {&left, &right}) {
            c->x += c->step;
            c->error += c->remainder;
            if (c->error > 0) {
                c->x += c->sign;
                c->error -= c->dy;
            }
        }
    }
    return true;
}

// Counts the edges that pass the point's column at a smaller y; an odd count means inside. In a
// square from 0 to 10, (5, 5) has one such edge and is inside, while (5, 15) has two and is
// outside.
bool IsPointInPolygon(const CPoint* points, int count, CPoint p)
{
    if (count <= 0)
        return false;
    if (count == 1)
        return points[0].x == p.x && points[0].y == p.y;
    if (count == 2) {
        const CPoint a = points[0], b = points[1];
        if (a.x == b.x)
            return p.x == a.x && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
        if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x))
            return false;
        // The division truncates: on the segment from (0, 0) to (10, 5), column 3 gives y = 1, so
        // (3, 1) counts as on it.
        return a.y + (p.x - a.x) * (b.y - a.y) / (b.x - a.x) == p.y;
    }
    int below = 0;
    for (int i = 0; i < count; ++i) {
        const CPoint a = points[i];
        const CPoint b = points[(i + 1) % count];
        const CPoint before = points[(i + count - 1) % count];
        int y;
        if (p.x == a.x) {
            // A vertex at p.x counts once: only where the polygon crosses.
            if ((b.x - p.x) * int64_t(before.x - p.x) > 0)
                continue;
            y = a.y;
        } else if ((p.x > a.x && p.x < b.x) || (p.x < a.x && p.x > b.x)) {
            y = int(a.y + int64_t(p.x - a.x) * (b.y - a.y) / (b.x - a.x));
        } else {
            continue;
        }
        if (y == p.y)
            return true;
        if (y < p.y)
            ++below;
    }
    return below & 1;
}

void GetPolygonMonotony(const CPoint* points, int count, int& monotoneBoth, int& monotoneY)
{
    monotoneBoth = 1;
    monotoneY = 1;
    if (count <= 3)
        return;
    if (DirectionChanges(points, count, true) > 2) {
        monotoneBoth = 0;
        monotoneY = 0;
        return;
    }
    if (DirectionChanges(points, count, false) > 2)
        monotoneBoth = 0;
}

// Tests for a convex outline: every turn must go the same way, so a concave polygon gives false
// even if it never crosses itself. Points in a straight line are skipped, and if all are in line
// the result is false.
bool IsPolygonSimple(const CPoint* points, int count)
{
    if (!points || count < 3)
        return false;
    int turn = 0;
    for (int i = 0; i < count; ++i) {
        const CPoint& a = points[i];
        const CPoint& b = points[(i + 1) % count];
        const CPoint& c = points[(i + 2) % count];
        const int64_t cross = int64_t(b.x - a.x) * (c.y - b.y) - int64_t(b.y - a.y) * (c.x - b.x);
        const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (sign == 0)
            continue;
        if (turn != 0 && sign != turn)
            return false;
        turn = sign;
    }
    // Turning one way throughout can still go round twice (a star); a
    // polygon that goes round once changes direction at most twice in x.
    return turn != 0 && DirectionChanges(points, count, false) <= 2 && DirectionChanges(points, count, true) <= 2;
}

bool IsWithinArc(CPoint v, int arcWidthDegrees, CPoint d)
{
    if (d.x == 0 && d.y == 0)
        return true;
    const double toDegrees = 180.0 / 3.1415926535;
    // The added 180 makes a vector along d come out as 180, and the arc reaches half its width to
    // either side. With v at 170 degrees, d at -170 and a width of 90, the sum 520 wraps to 160,
    // which is 20 off and within 45.
    double angle = std::atan2(double(v.y), double(v.x)) * toDegrees - std::atan2(double(d.y), double(d.x)) * toDegrees +
                   180.0;
    // The short pi leaves right angles a hair off their whole degree; snap
    // such noise so that truncation does not lose a degree.
    const double nearest = std::round(angle);
    if (std::fabs(angle - nearest) < 1e-6)
        angle = nearest;
    // Kept in 0..359: a vector just clockwise of a direction near 180
    // degrees comes out below zero and would read as far outside the arc.
    const int a = (int(angle) % 360 + 360) % 360;
    return arcWidthDegrees / 2 >= std::abs(a - 180);
}
