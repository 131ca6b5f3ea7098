/*
 * Draws lines, frames, polygons, arcs and rings as vertices with colours sent to the draw layer.
 * Soft edges come from bands whose middle line is more opaque than their borders, built by
 * BandTriangles and used by wide lines and arcs alike. VidDrawArc works in drawable pixels and
 * restores the virtual projection afterwards, while lines and filled polygons use the projection
 * in force. Several functions change blending and texturing for the caller, so the order of state
 * calls matters.
 */
#include "pellix/video/VidPrimitives.h"

#include "pellix/base/PellixClock.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidRingCache.h"

#include <algorithm>
#include <cmath>

namespace {
// One bit per side, so two codes can be combined: a shared bit means both points lie beyond the
// same edge.
enum { CODE_ABOVE = 1, CODE_BELOW = 2, CODE_RIGHT = 4, CODE_LEFT = 8 };

// Points exactly on the right or bottom edge count as inside, so the clip rectangle is inclusive
// here.
int OutCode(int x, int y, const VidRect& r)
{
    int code = 0;
    if (y < r.top)
        code |= CODE_ABOVE;
    else if (y > r.bottom)
        code |= CODE_BELOW;
    if (x > r.right)
        code |= CODE_RIGHT;
    else if (x < r.left)
        code |= CODE_LEFT;
    return code;
}

void Vertex(float x, float y)
{
    // The casts drop the fraction toward zero, so 7.9 becomes 7 and -0.5 becomes 0.
    DrawVertex(int16_t(x), int16_t(y));
}

void Vertex(VidPointF p)
{
    Vertex(p.x, p.y);
}

// Each corner's colour is set just before its vertex, which lets the colours blend across the
// triangle. The caller must have opened a DRAW_TRIANGLES batch.
void Triangle(VidPointF a, uint32_t ca, VidPointF b, uint32_t cb, VidPointF c, uint32_t cc)
{
    DrawColor(ca);
    Vertex(a);
    DrawColor(cb);
    Vertex(b);
    DrawColor(cc);
    Vertex(c);
}

// Leaves texturing off and blending on; the caller turns blending off again or pops the state
// where that matters.
void BlendOn()
{
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
}

VidPointF Add(VidPointF a, VidPointF b) { return {a.x + b.x, a.y + b.y}; }
VidPointF Sub(VidPointF a, VidPointF b) { return {a.x - b.x, a.y - b.y}; }
VidPointF Scale(VidPointF a, float k) { return {a.x * k, a.y * k}; }

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Room for 74 triangles with 2 entries over, and well below the 512 indices that
// DrawIndexedTriangles accepts.
constexpr int kFanIndices = 224;
// Just wide enough for BandTriangles to choose its layout with the flat middle strip.
constexpr float kEllipseWidth = 2.5f;
}

// Moves the endpoints in place to the part inside the clip, one edge per pass, until both are
// inside or both lie beyond the same edge. With a clip of 0 to 100, the line (-50, 0) to (50, 100)
// becomes (0, 50) to (50, 100). On false the endpoints may already have been moved.
bool ClipLineToRect(int& x1, int& y1, int& x2, int& y2, const VidRect& clip)
{
    int code1 = OutCode(x1, y1, clip), code2 = OutCode(x2, y2, clip);
    for (;;) {
        if (!(code1 | code2))
            return true;
        if (code1 & code2)
            return false;
        const bool first = code1 != 0;
        const int code = first ? code1 : code2;
        int x = 0, y = 0;
        if (code & (CODE_ABOVE | CODE_BELOW)) {
            const int edge = (code & CODE_ABOVE) ? clip.top : clip.bottom;
            // Cannot divide by zero: the two codes share no bit here, so the other end is not
            // beyond this edge and y1 differs from y2. The same holds for x in the other branch.
            x = x1 + (x2 - x1) * (edge - y1) / (y2 - y1);
            y = edge;
        } else {
            const int edge = (code & CODE_RIGHT) ? clip.right : clip.left;
            y = y1 + (y2 - y1) * (edge - x1) / (x2 - x1);
            x = edge;
        }
        if (first) {
            x1 = x;
            y1 = y;
            code1 = OutCode(x1, y1, clip);
        } else {
            x2 = x;
            y2 = y;
            code2 = OutCode(x2, y2, clip);
        }
    }
}

// Draws a border one unit wide inside the rectangle, opaque whatever alpha the colour carries.
bool DrawRectFrame(const VidRect& r, uint32_t color)
{
    DrawPushState();
    BlendOn();
    DrawColor(color | 0xFF000000u);
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // The strip goes round between the outer corners and the corners one unit further in. The left
    // side is half covered by the first triangle and completed by the last, which is why l + 1, b
    // - 1 appears twice.
    const int xs[10] = {l, l, l + 1, rt, rt - 1, rt, rt - 1, l, l + 1, l + 1};
    const int ys[10] = {t, b, b - 1, b, b - 1, t, t + 1, t, t + 1, b - 1};
    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (int i = 0; i < 10; ++i)
        DrawVertex(int16_t(xs[i]), int16_t(ys[i]));
    DrawEnd();
    DrawDisable(GL_BLEND);
    DrawPopState();
    return true;
}

void DrawIndexedTriangles(const uint32_t* colors, const VidPoint* points, const uint16_t* indices, int indexCount,
                          VidPoint offset)
{
    DrawBegin(DRAW_TRIANGLES);
    // Indices past 512 are dropped, so longer lists have to be split by the caller. Null `colors`
    // keeps the current colour.
    for (int i = 0; i < std::min(indexCount, 512); ++i) {
        const VidPoint& p = points[indices[i]];
        if (colors)
            DrawColor(colors[indices[i]]);
        DrawVertex(int16_t(p.x + offset.x), int16_t(p.y + offset.y));
    }
    DrawEnd();
}

namespace {
// The triangles of one band segment, handed to `emit` corner by corner.
template <class Emit>
void BandTriangles(VidPointF p, VidPointF q, VidPointF op, VidPointF oq, uint32_t edge, uint32_t middle, float width,
                   Emit&& emit)
{
    const VidPointF po = Add(p, op), pi = Sub(p, op), qo = Add(q, oq), qi = Sub(q, oq);
    if (width >= 2.5f) {
        // A flat middle strip between two middle lines, halfway out.
        const VidPointF pm1 = Add(p, Scale(op, 0.5f)), pm2 = Sub(p, Scale(op, 0.5f));
        const VidPointF qm1 = Add(q, Scale(oq, 0.5f)), qm2 = Sub(q, Scale(oq, 0.5f));
        emit(po, edge, pm1, middle, qo, edge);
        emit(qo, edge, pm1, middle, qm1, middle);
        emit(pm1, middle, pm2, middle, qm1, middle);
        emit(qm1, middle, pm2, middle, qm2, middle);
        emit(pm2, middle, pi, edge, qm2, middle);
        emit(qm2, middle, pi, edge, qi, edge);
    } else {
        emit(po, edge, p, middle, qo, edge);
        emit(qo, edge, p, middle, q, middle);
        emit(p, middle, pi, edge, q, middle);
        emit(q, middle, pi, edge, qi, edge);
    }
}

// The band segments of an arc from startAngle to endAngle (turned by
// phase), in drawable pixels around (cx, cy); its first and last points are
// left in `first` and `last`. False when there is no segment.
template <class Emit>
bool ArcTriangles(int startAngle, int endAngle, int phase, int step, float cx, float cy, float frx, float fry,
                  uint32_t color, float width, VidPointF& first, VidPointF& last, Emit&& emit)
{
    const uint32_t middle = color | 0xAA000000u;
    auto at = [&](int degrees) {
        // Angle 0 points toward larger x and 90 toward larger y.
        const float a = float(degrees) * kDegrees;
        return VidPointF{cx + frx * std::cos(a), cy + fry * std::sin(a)};
    };
    auto radial = [&](VidPointF p) {
        // Dividing by the radii gives the direction on a unit circle, so the offset is `width`
        // long on round arcs. A radius of zero gives no offset instead of a division by zero.
        return VidPointF{frx != 0.0f ? (p.x - cx) / frx * width : 0.0f, fry != 0.0f ? (p.y - cy) / fry * width : 0.0f};
    };
    bool any = false;
    // From 15 to 75 in steps of 9, the last piece starts at 69 and is 6 degrees long. The step
    // must be positive or the loop would not end.
    for (int a = startAngle; a < endAngle; a += step) {
        // The last piece ends at the end angle, not a whole step past it.
        const int a1 = ((a + phase) % 360 + 360) % 360;
        const VidPointF p = at(a1), q = at(a1 + std::min(step, endAngle - a));
        BandTriangles(p, q, radial(p), radial(q), color, middle, width, emit);
        if (!any)
            first = p;
        last = q;
        any = true;
    }
    return any;
}
}

void DrawBandSegment(VidPointF p, VidPointF q, VidPointF op, VidPointF oq, uint32_t edge, uint32_t middle, float width)
{
    // Opens its own batch, so it must not be called between DrawBegin and DrawEnd.
    DrawBegin(DRAW_TRIANGLES);
    BandTriangles(p, q, op, oq, edge, middle, width, Triangle);
    DrawEnd();
}

void DrawWideLine(float x1, float y1, float x2, float y2, float width, uint32_t edge, uint32_t middle)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two equal points have no direction, and the division below would fail.
    if (length <= 0.0f)
        return;
    // The line's direction turned by a quarter circle and scaled to `width`. From (0, 0) to (10,
    // 0) with width 2 it is (0, 2), so the band covers y from -2 to 2.
    const VidPointF offset{-dy / length * width, dx / length * width};
    DrawBandSegment(VidPointF{x1, y1}, VidPointF{x2, y2}, offset, offset, edge, middle, width);
}

int VidArcStep(bool closed, int rx, int ry)
{
    if (closed)
        return 12;
    const int mean = (rx + ry) / 2;
    // Degrees per segment, finer for larger arcs: a mean radius of 60 gives 9 and 40 segments for
    // a full ellipse, a mean of 10 gives 24 and 15 segments. The limits are exclusive, so exactly
    // 50 still gives 12.
    return mean > 50 ? 9 : mean > 20 ? 12 : mean > 10 ? 18 : 24;
}

void VidDrawArc(int startAngle, int endAngle, VidPoint center, uint32_t color, bool closed, int phase, int rx, int ry,
                float width)
{
    DrawPushState();
    DrawUseScreenProjection();
    BlendOn();
    // Centre and radii are scaled to drawable pixels but `width` is not, so a band keeps its pixel
    // thickness at any scale. The step is chosen from the scaled radii.
    const float cx = DrawScaleX(float(center.x)), cy = DrawScaleY(float(center.y));
    const float frx = DrawScaleX(float(rx)), fry = DrawScaleY(float(ry));
    const int step = VidArcStep(closed, int(frx), int(fry));
    const uint32_t middle = color | 0xAA000000u;
    VidPointF first{}, last{};
    DrawBegin(DRAW_TRIANGLES);
    const bool any = ArcTriangles(startAngle, endAngle, phase, step, cx, cy, frx, fry, color, width, first, last,
                                  Triangle);
    // The arc's batch must be closed before the closing lines, which open their own.
    DrawEnd();
    if (closed && any) {
        const VidPointF mid = Scale(Add(first, last), 0.5f);
        // The closing lines meet a quarter of the way from the centre to the midpoint between the
        // arc's ends. With the centre at (0, 0) and that midpoint at (40, 0), they meet at (10,
        // 0).
        const VidPointF k = Sub(VidPointF{cx, cy}, Scale(Sub(VidPointF{cx, cy}, mid), 0.25f));
        DrawWideLine(first.x, first.y, k.x, k.y, width, color, middle);
        DrawWideLine(last.x, last.y, k.x, k.y, width, color, middle);
    }
    DrawDisable(GL_BLEND);
    DrawUseVirtualProjection();
    DrawPopState();
}

// Gives the triangles of a full ellipse to `sink` instead of drawing them, and touches no draw
// state. Centre and radii are taken as pixels, without the scaling VidDrawArc does. The arrays
// passed to `sink` are locals, valid only during the call.
void VidEllipseTriangles(float cx, float cy, float rx, float ry, uint32_t color, float width,
                         const VidTriangleSink& sink)
{
    VidPointF first{}, last{};
    ArcTriangles(0, 360, 0, VidArcStep(false, int(rx), int(ry)), cx, cy, rx, ry, color, width, first, last,
                 [&sink](VidPointF a, uint32_t ca, VidPointF b, uint32_t cb, VidPointF c, uint32_t cc) {
                     // Corners land on whole pixels as DrawVertex takes them.
                     const VidPoint corners[3] = {{int16_t(a.x), int16_t(a.y)},
                                                  {int16_t(b.x), int16_t(b.y)},
                                                  {int16_t(c.x), int16_t(c.y)}};
                     const uint32_t colors[3] = {ca, cb, cc};
                     sink(corners, colors);
                 });
}

void DrawEllipse(VidPoint center, int rx, int ry, uint32_t color)
{
    // Markers are mostly the same few sizes: one textured quad from a cached
    // ring costs far less to rasterise than the band's thin triangles.
    if (!DrawCachedRing(center, rx, ry, color, kEllipseWidth))
        VidDrawArc(0, 360, center, color, false, 0, rx, ry, kEllipseWidth);
}

void DrawPulsingArcs(VidPoint center, int rx, int ry, uint32_t color)
{
    // Four arcs around the diagonals, the ends of both axes left free, each
    // pushed out along its own diagonal by the pulse.
    const int e = int(std::sin(float(PellixGetTicks()) / 180.0f) * 3.0f - 1.0f);
    const int d = int(std::lround(float(e) * 0.70710678f));
    static const int kSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // Arc k spans 15 to 75 degrees plus 90 k, and kSigns[k] points into the same quadrant: for k =
    // 1, 105 to 165 degrees goes with (-1, 1).
    for (int k = 0; k < 4; ++k)
        VidDrawArc(15 + 90 * k, 75 + 90 * k, VidPoint{center.x + kSigns[k][0] * d, center.y + kSigns[k][1] * d}, color,
                   false, 0, rx, ry, 1.5f);
}

bool CVidDisplay::DrawLine(int x1, int y1, int x2, int y2, const VidRect& clip, uint32_t color)
{
    // Clips the by-value copies, so the caller's coordinates stay as they were. False means that
    // no part of the line is inside.
    if (!ClipLineToRect(x1, y1, x2, y2, clip))
        return false;
    BlendOn();
    DrawColor(color);
    DrawBegin(DRAW_LINES);
    DrawVertex(int16_t(x1), int16_t(y1));
    DrawVertex(int16_t(x2), int16_t(y2));
    DrawEnd();
    return true;
}

bool CVidDisplay::DrawPolyline(const VidPoint* points, int count, const VidRect& clip, uint32_t color, VidPoint offset)
{
    if (count < 1 || !points)
        return false;
    color |= 0xFF000000u;
    for (int i = 0; i + 1 < count; ++i)
        DrawLine(points[i].x - offset.x, points[i].y - offset.y, points[i + 1].x - offset.x, points[i + 1].y - offset.y,
                 clip, color);
    // Joins the last point to the first, so the outline is closed. A single point gives a line
    // from that point to itself.
    DrawLine(points[count - 1].x - offset.x, points[count - 1].y - offset.y, points[0].x - offset.x,
             points[0].y - offset.y, clip, color);
    return true;
}

bool CVidDisplay::DrawPolygonOutline(const VidPoint* points, int count, const VidRect& clip, uint32_t color,
                                     VidPoint offset)
{
    // Answers true even when DrawPolyline refuses a null or empty list.
    DrawPolyline(points, count, clip, color, offset);
    return true;
}

void CVidDisplay::DrawTexturedLine(int x1, int y1, int x2, int y2, const VidRect& clip, uint32_t color, float halfWidth,
                                   float startInset, float endInset, int dashLength, int gapLength)
{
    // Clipping comes first, so the insets and the dash count are measured from the visible ends,
    // not from the original ones.
    if (!ClipLineToRect(x1, y1, x2, y2, clip) || !m_bitmapImages[0].MakeTexture())
        return;
    const VidPointF start{float(x1), float(y1)};
    const VidPointF d{float(x2 - x1), float(y2 - y1)};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0.0f || startInset + endInset > length)
        return;
    // Shortens the line by both insets together; the check above ensures that they are not longer
    // than the line.
    const VidPointF remaining = Sub(d, Scale(d, (startInset + endInset) / length));
    const float drawn = std::sqrt(remaining.x * remaining.x + remaining.y * remaining.y);
    if (drawn <= 0.0f)
        return;
    const VidPointF u = Scale(remaining, 1.0f / drawn);
    const float dash = float(dashLength), gap = float(gapLength);
    // A dash longer than half the drawn length makes the line solid: with 18 drawn and a dash of
    // 10, the 8 left over are less than 9. A negative dash length asks for a solid line.
    const bool solid = dashLength < 0 || drawn - dash < 0 || drawn - dash < drawn / 2 || drawn - dash - gap < 0;
    // With 100 drawn, a dash of 10 and a gap of 5, this gives 6 dashes starting at 0, 15 and so on
    // up to 75.
    const int pieces = solid ? 1 : std::max(1, int(drawn / (dash + gap)));
    const float pieceLength = solid ? drawn : dash;

    DrawEnable(GL_TEXTURE_2D);
    DrawColor(color | 0xAA000000u);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    const VidPointF w = Scale(u, halfWidth);
    const VidPointF p{w.y, -w.x};
    auto piece = [&](VidPointF s) {
        const VidPointF e = Add(s, Scale(u, pieceLength));
        // Four pairs of points across the line: the start cap, the body from s to e, and the end
        // cap. The caps add halfWidth at both ends, so a piece of 10 with halfWidth 4 covers 18.
        const VidPointF v[8] = {Add(Sub(s, w), p), Sub(Sub(s, w), p), Add(s, p), Sub(s, p),
                                Add(e, p),         Sub(e, p),         Add(Add(e, w), p), Sub(Add(e, w), p)};
        // The caps take texture columns 0 to 16 and 16 to 32. Along the body the column stays at
        // 16, so it stretches to any length without distortion.
        static const int16_t uv[8][2] = {{0, 0}, {0, 32}, {16, 0}, {16, 32}, {16, 0}, {16, 32}, {32, 0}, {32, 32}};
        DrawBegin(DRAW_TRIANGLE_STRIP);
        for (int i = 0; i < 8; ++i) {
            DrawTexCoord(uv[i][0], uv[i][1]);
            Vertex(v[i]);
        }
        DrawEnd();
    };
    const VidPointF first = Add(start, Scale(u, startInset));
    for (int i = 0; i < pieces; ++i)
        piece(Add(first, Scale(u, float(i) * (dash + gap))));
    // The last dash ends exactly at the line's end.
    if (!solid && gapLength != 0)
        piece(Sub(Sub(VidPointF{float(x2), float(y2)}, Scale(u, startInset)), Scale(u, pieceLength)));
}

bool CVidDisplay::DrawRectOutline(const VidRect& rectangle, const VidRect&, uint32_t color)
{
    DrawPushState();
    DrawUseScreenProjection();
    // Scaled before the frame is drawn, so the border is one drawable pixel wide at any scale.
    // Adding 0.5 rounds: 4.5 becomes 5.
    const VidRect pixels{int(DrawScaleX(float(rectangle.left)) + 0.5f), int(DrawScaleY(float(rectangle.top)) + 0.5f),
                         int(DrawScaleX(float(rectangle.right)) + 0.5f),
                         int(DrawScaleY(float(rectangle.bottom)) + 0.5f)};
    DrawRectFrame(pixels, color);
    DrawUseVirtualProjection();
    DrawPopState();
    return true;
}

bool CVidDisplay::DrawFilledPolygon(const VidPoint* points, int count, uint32_t color, VidPoint offset)
{
    if (!points || count < 3)
        return true;
    BlendOn();
    // Raises the alpha to at least 0x40, so a colour given without alpha still shows.
    DrawColor(color | 0x40000000u);
    // The fan is built in a fixed list; larger polygons are drawn in
    // several fans around the same first corner.
    uint16_t indices[kFanIndices];
    int used = 0;
    // The triangles all start at corner 0, so the polygon should be convex; on others the fan
    // would cover area outside the outline.
    for (int i = 2; i < count; ++i) {
        indices[used++] = 0;
        indices[used++] = uint16_t(i - 1);
        indices[used++] = uint16_t(i);
        // The first batch ends with corner 75, and the next begins with 0, 75, 76, so no gap opens
        // between them.
        if (used + 3 > kFanIndices || i == count - 1) {
            // DrawIndexedTriangles adds its offset while this method subtracts it, as DrawPolyline
            // does, hence the signs.
            DrawIndexedTriangles(nullptr, points, indices, used, VidPoint{-offset.x, -offset.y});
            used = 0;
        }
    }
    DrawDisable(GL_BLEND);
    return true;
}

bool CVidDisplay::DrawRing(VidPoint center, int rx, int ry, uint32_t color)
{
    BlendOn();
    // Only the middle of the three rings is opaque, so the line fades over one unit to each side
    // when the colour's alpha is low.
    const uint32_t colors[3] = {color, color | 0xFF000000u, color};
    VidPointF ring[18][3];
    for (int k = 0; k < 18; ++k) {
        // Steps of 20 degrees in radians, 18 of which close the ring.
        const float a = 0.1f + float(k) * 0.34906587f;
        for (int j = 0; j < 3; ++j)
            ring[k][j] = VidPointF{float(center.x) + float(rx - 1 + j) * std::cos(a),
                                   float(center.y) + float(ry - 1 + j) * std::sin(a)};
    }
    DrawBegin(DRAW_TRIANGLES);
    for (int k = 0; k < 18; ++k) {
        // For k = 0 this is index 17, which joins the last segment to the first.
        const VidPointF* prev = ring[(k + 17) % 18];
        const VidPointF* cur = ring[k];
        Triangle(prev[0], colors[0], prev[1], colors[1], cur[0], colors[0]);
        Triangle(cur[0], colors[0], prev[1], colors[1], cur[1], colors[1]);
        Triangle(cur[1], colors[1], prev[1], colors[1], prev[2], colors[2]);
        Triangle(cur[1], colors[1], prev[2], colors[2], cur[2], colors[2]);
    }
    DrawEnd();
    DrawDisable(GL_BLEND);
    return true;
}

void CVidDisplay::DrawArc(int startAngle, int endAngle, VidPoint center, uint32_t color, bool closed, int phase,
                          int rx, int ry, float width)
{
    VidDrawArc(startAngle, endAngle, center, color, closed, phase, rx, ry, width);
}

bool CVidDisplay::DrawEllipseOffset(VidPoint point, VidPoint radii, uint32_t color)
{
    // The offset is the corner of the rectangle last stored by BeginParticles, so that has to be
    // called first.
    DrawEllipse(VidPoint{point.x + m_rEffect.left, point.y + m_rEffect.top}, radii.x, radii.y, color);
    return true;
}

bool CVidDisplay::DrawEllipseMarker(const VidEllipse& el, uint32_t color)
{
    // The wedges grow with the step count of the ellipse: n = 12 gives h = 4 and q = 3, so the
    // side wedges have radii 15 by 8 and the others 9 by 12. Radii of zero or less give n = -1,
    // which makes h and q 0.
    const int n = ComputeEllipseSteps(el.rx, el.ry, nullptr) - 1;
    const int h = n / 3, q = n / 4;
    const VidPoint c = el.center;
    // The phase of 45 turns 105 to 165 into 150 to 210 degrees, centred on the left. The next
    // calls face smaller y, the right and larger y in turn; the last one's 420 wraps to 60.
    VidDrawArc(105, 165, VidPoint{c.x - (el.rx + el.inset.x - 5 * h + 3), c.y}, color, true, 45, 5 * q, 2 * h, 1.5f);
    VidDrawArc(195, 255, VidPoint{c.x, c.y - (el.ry + el.inset.y - 4 * q + 3)}, color, true, 45, 3 * q, 3 * h, 1.5f);
    VidDrawArc(285, 345, VidPoint{c.x + (el.rx + el.inset.x - 5 * h + 3), c.y}, color, true, 45, 5 * q, 2 * h, 1.5f);
    VidDrawArc(375, 435, VidPoint{c.x, c.y + (el.ry + el.inset.y - 4 * q + 3)}, color, true, 45, 3 * q, 3 * h, 1.5f);
    return true;
}

// Walks an ellipse column by column with integer midpoint steps, from the end of the y axis to
// where the slope reaches 45 degrees, and returns the number of columns. A buffer entry is 1 where
// the row moves as well. Radii 2 and 2 give 2 steps, with entries 0 and 1. A null buffer only
// counts.
int CVidDisplay::ComputeEllipseSteps(int rx, int ry, uint8_t* buffer)
{
    if (rx <= 0 || ry <= 0)
        return 0;
    // The 64-bit type is needed because the terms grow with the cube of the radii.
    const int64_t A = int64_t(rx) * rx, B = int64_t(ry) * ry;
    // c is 2 * A times the current row and s is 2 * B times the current column; the loop ends when
    // s catches up with c.
    int64_t c = 2 * A * ry, d = A / 4 - A * ry, s = 0;
    int count = 0;
    do {
        const bool step = B + d + s >= 0;
        // The buffer holds max(rx, ry) bytes; steps past that are counted only.
        if (buffer && count < std::max(rx, ry))
            buffer[count] = step;
        ++count;
        if (step) {
            c -= 2 * A;
            d -= c;
        }
        d += B + s;
        s += 2 * B;
    } while (s < c);
    return count;
}

bool CVidDisplay::BeginParticles(const VidRect& clip)
{
    // Draws nothing itself; it only stores the rectangle whose corner DrawEllipseOffset adds.
    m_rEffect = clip;
    return true;
}
