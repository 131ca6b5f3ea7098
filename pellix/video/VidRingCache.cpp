/*
 * Paints an ellipse band into memory, stores it in the shared atlas and draws it from there as a
 * textured quad. DrawCachedRing switches to the screen projection and restores the state whatever
 * the result; in between, QueueRing checks that the ring qualifies and looks up its key. On a miss
 * MakeRing gathers the band's triangles through Collect, blends them on a VidSoftCanvas and adds
 * the result to the atlas.
 */
#include "pellix/video/VidRingCache.h"

#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "pellix/video/VidSoftCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Bands are laid out round this point: corners are cut to whole pixels by
// truncation, which matches flooring only while they stay positive.
constexpr int kOrigin = 256;
// With the centre at 256, a radius of 200 leaves 56 pixels before a corner could turn negative.
constexpr int kLargestRadius = 200;
constexpr uint64_t kRingKind = 1ull << 62;

struct Triangle {
    VidPoint corners[3];
    uint32_t colors[3];
};

class Collect final : public VidTriangleSink {
public:
    explicit Collect(std::vector<Triangle>& out) : m_out(out) {}
    void operator()(const VidPoint (&corners)[3], const uint32_t (&colors)[3]) const override
    {
        Triangle t;
        for (int i = 0; i < 3; ++i) {
            t.corners[i] = corners[i] - VidPoint(kOrigin, kOrigin);
            t.colors[i] = colors[i];
        }
        m_out.push_back(t);
    }

private:
    std::vector<Triangle>& m_out;
};

// White with the band's coverage as alpha, its box relative to the centre.
const VidAtlasEntry* MakeRing(uint64_t key, int rx, int ry, uint8_t edgeAlpha, float width)
{
    std::vector<Triangle> triangles;
    VidEllipseTriangles(float(kOrigin), float(kOrigin), float(rx), float(ry), uint32_t(edgeAlpha) << 24 | 0xFFFFFFu,
                        width, Collect(triangles));
    if (triangles.empty())
        return nullptr;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const Triangle& t : triangles)
        for (const VidPoint& c : t.corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
    // Corners are pixel edges, so the far side is exclusive: a box from -10 to 10 covers the 20
    // pixels -10 to 9.
    VidSoftCanvas canvas(x0, y0, x1 - x0, y1 - y0);
    // White below as well as in the triangles keeps RGB white under partial coverage; only alpha
    // varies.
    canvas.Clear(0xFFFFFFu);
    for (const Triangle& t : triangles)
        canvas.Triangle(t.corners, t.colors);
    return VidAtlasAdd(key, canvas);
}

bool Whole(float value)
{
    return std::floor(value) == value;
}

bool QueueRing(VidPoint center, int rx, int ry, uint32_t color, float width)
{
    const float cx = DrawScaleX(float(center.x)), cy = DrawScaleY(float(center.y));
    const float frx = DrawScaleX(float(rx)), fry = DrawScaleY(float(ry));
    if (!Whole(cx) || !Whole(cy) || !Whole(frx) || !Whole(fry) || frx < 1.0f || fry < 1.0f ||
        frx > float(kLargestRadius) || fry > float(kLargestRadius) || width <= 0.0f || width > 16.0f)
        return false;
    const uint8_t edgeAlpha = uint8_t(color >> 24);
    // The fields cannot overlap: radii are at most 200 and width * 8 at most 128, so a width of
    // 2.5 stores 20. RGB is left out, so a red and a blue ring of one size and alpha share a
    // picture.
    const uint64_t key = kRingKind | uint64_t(frx) << 32 | uint64_t(fry) << 16 | uint64_t(edgeAlpha) << 8 |
                         uint64_t(std::lround(width * 8.0f));
    const VidAtlasEntry* e = VidAtlasFind(key);
    // Rings already stored are still found when the atlas is full; only painting new ones stops.
    if (!e && !VidAtlasIsFull())
        e = MakeRing(key, int(frx), int(fry), edgeAlpha, width);
    if (!e || cx + float(e->left) < 0.0f || cy + float(e->top) < 0.0f)
        return false;
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    // The texture holds white with the band's alpha: the colour tints it.
    const bool queued = VidAtlasQuad(*e, VidPoint(int(cx), int(cy)), color | 0xFF000000u);
    DrawDisable(GL_BLEND);
    return queued;
}

} // namespace

bool DrawCachedRing(VidPoint center, int rx, int ry, uint32_t color, float width)
{
    // Placed in drawable pixels, as the band's own triangles are.
    DrawPushState();
    DrawUseScreenProjection();
    const bool queued = QueueRing(center, rx, ry, color, width);
    DrawUseVirtualProjection();
    DrawPopState();
    return queued;
}
