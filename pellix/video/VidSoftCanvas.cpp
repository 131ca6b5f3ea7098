/*
 * Rasterises triangles in memory and packs the finished pictures into one texture from which they
 * are drawn as quads. A caller clears a VidSoftCanvas, blends triangles onto it and passes it to
 * VidAtlasAdd with a key; later VidAtlasFind returns the entry and VidAtlasQuad queues it. The
 * atlas functions share g_atlas and reach it through Current(), which empties it when the draw
 * layer's init count changes, so entry pointers must not be kept across such a change.
 */
#include "pellix/video/VidSoftCanvas.h"

#include "pellix/video/DrawInternal.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"

#include <algorithm>
#include <cmath>

namespace {

struct Corner {
    int64_t x, y;
    float c[4];
};

// Doubled coordinates keep pixel centres (x + 0.5) whole.
int64_t Edge(const Corner& a, const Corner& b, int64_t px, int64_t py)
{
    // Twice-doubled cross product, positive when the point lies on the inner side of a to b for
    // the winding Triangle sets up.
    return (2 * b.x - 2 * a.x) * (py - 2 * a.y) - (2 * b.y - 2 * a.y) * (px - 2 * a.x);
}

// A centre exactly on an edge belongs to the triangle only for its top and
// left edges (y grows downwards), so neighbours sharing an edge do not both
// fill it.
bool OwnsEdge(const Corner& a, const Corner& b)
{
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

constexpr int kAtlasSide = 512;
constexpr int kEntries = 128;

// Pictures fill rows from left to right, each row as high as its tallest picture. The entries sit
// in a fixed array, so adding one does not move the others.
struct Atlas {
    uint32_t initCount = 0;
    int slot = 0;
    int penX = 0, rowY = 0, rowHeight = 0;
    int count = 0;
    bool full = false;
    uint64_t keys[kEntries] = {};
    VidAtlasEntry entries[kEntries];
};

Atlas g_atlas;

Atlas& Current()
{
    // A new context has none of the old textures.
    if (g_atlas.initCount != DrawGetInitCount()) {
        // Slot 0 makes the next VidAtlasAdd create the texture again.
        g_atlas = Atlas();
        g_atlas.initCount = DrawGetInitCount();
    }
    return g_atlas;
}

} // namespace

VidSoftCanvas::VidSoftCanvas(int left, int top, int width, int height)
    : m_left(left), m_top(top), m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_rgba(size_t(m_width) * size_t(m_height) * 4, 0.0f)
{
}

void VidSoftCanvas::Clear(uint32_t color)
{
    for (size_t i = 0; i < m_rgba.size(); i += 4) {
        // The colour's top byte is ignored: a cleared canvas is fully transparent but keeps its
        // RGB for later blending.
        for (int k = 0; k < 3; ++k)
            m_rgba[i + size_t(k)] = float(color >> (8 * k) & 0xFF) / 255.0f;
        m_rgba[i + 3] = 0.0f;
    }
}

void VidSoftCanvas::Triangle(const VidPoint (&corners)[3], const uint32_t (&colors)[3])
{
    Corner t[3];
    for (int i = 0; i < 3; ++i) {
        t[i].x = corners[i].x;
        t[i].y = corners[i].y;
        for (int k = 0; k < 4; ++k)
            t[i].c[k] = float(colors[i] >> (8 * k) & 0xFF) / 255.0f;
    }
    Corner &a = t[0], &b = t[1], &c = t[2];
    const int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0)
        return;
    // Swapping two corners, colours included, makes the area positive, so inside always means
    // three non-negative weights.
    if (area < 0)
        std::swap(b, c);
    const bool ownsAB = OwnsEdge(a, b), ownsBC = OwnsEdge(b, c), ownsCA = OwnsEdge(c, a);
    // Pixels are limited to the canvas, which keeps the index into m_rgba in range. The upper
    // bounds are exclusive, as the centre of pixel x1 lies beyond x1.
    const int64_t x0 = std::max<int64_t>(std::min({a.x, b.x, c.x}), m_left);
    const int64_t x1 = std::min<int64_t>(std::max({a.x, b.x, c.x}), m_left + m_width);
    const int64_t y0 = std::max<int64_t>(std::min({a.y, b.y, c.y}), m_top);
    const int64_t y1 = std::min<int64_t>(std::max({a.y, b.y, c.y}), m_top + m_height);
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            const int64_t px = 2 * x + 1, py = 2 * y + 1;
            // Each weight belongs to the corner opposite its edge. For (0,0), (4,0), (0,4), pixel
            // (0,0) gets 48, 8 and 8, so the first corner counts 0.75. Pixel (3,0) gets wa = 0 on
            // the slanted edge, which this triangle does not own; the one completing the square
            // fills it.
            const int64_t wa = Edge(b, c, px, py), wb = Edge(c, a, px, py), wc = Edge(a, b, px, py);
            if (wa < 0 || wb < 0 || wc < 0 || (wa == 0 && !ownsBC) || (wb == 0 && !ownsCA) || (wc == 0 && !ownsAB))
                continue;
            // Equals four times the area, so it cannot be zero here.
            const double sum = double(wa + wb + wc);
            float src[4];
            for (int k = 0; k < 4; ++k)
                src[k] = float((double(wa) * a.c[k] + double(wb) * b.c[k] + double(wc) * c.c[k]) / sum);
            float* dst = &m_rgba[(size_t(y - m_top) * size_t(m_width) + size_t(x - m_left)) * 4];
            const float alpha = src[3];
            for (int k = 0; k < 3; ++k)
                dst[k] = src[k] * alpha + dst[k] * (1.0f - alpha);
            // Coverage accumulates in floats and is rounded only in At: 0.5 over 0.5 gives 0.75.
            dst[3] = alpha + dst[3] * (1.0f - alpha);
        }
}

uint32_t VidSoftCanvas::At(int x, int y) const
{
    // Outside the box reads as transparent black.
    if (x < m_left || y < m_top || x >= m_left + m_width || y >= m_top + m_height)
        return 0;
    const float* p = &m_rgba[(size_t(y - m_top) * size_t(m_width) + size_t(x - m_left)) * 4];
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= uint32_t(std::lround(std::clamp(p[k], 0.0f, 1.0f) * 255.0f)) << (8 * k);
    return out;
}

bool DrawUnitsArePixels()
{
    const int dw = VidDrawableWidth(), dh = VidDrawableHeight();
    if (dw <= 0 || dh <= 0)
        return false;
    // Clip space is two units wide, so one unit is one pixel when scale times size is 2, as with
    // 2/640 at width 640. The y scale is negative because y grows downwards. The offsets must also
    // land on whole pixels, or the units would match in size but not in position.
    const float* p = g_draw.projection[(g_draw.state & DRAW_PROJ_MASK) >> DRAW_PROJ_SHIFT];
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
    return std::abs(double(p[0]) * dw - 2.0) < 1e-4 && std::abs(double(p[1]) * dh + 2.0) < 1e-4 &&
           whole((double(p[2]) + 1.0) * dw / 2.0) && whole((1.0 - double(p[3])) * dh / 2.0);
}

const VidAtlasEntry* VidAtlasFind(uint64_t key)
{
    const Atlas& atlas = Current();
    for (int i = 0; i < atlas.count; ++i)
        if (atlas.keys[i] == key)
            return &atlas.entries[i];
    return nullptr;
}

bool VidAtlasIsFull()
{
    return Current().full;
}

const VidAtlasEntry* VidAtlasAdd(uint64_t key, const VidSoftCanvas& canvas)
{
    Atlas& atlas = Current();
    const int width = canvas.Width(), height = canvas.Height();
    // A picture too large for an empty atlas is refused without marking the atlas full.
    if (width < 1 || height < 1 || width > kAtlasSide || height > kAtlasSide)
        return nullptr;
    // Worked out on copies, so a refused picture leaves the pen alone. With the pen at 500, a
    // width of 40 would reach 540, past 512, and starts a new row.
    int penX = atlas.penX, rowY = atlas.rowY, rowHeight = atlas.rowHeight;
    if (penX + width > kAtlasSide) {
        rowY += rowHeight;
        penX = rowHeight = 0;
    }
    if (atlas.count == kEntries || rowY + height > kAtlasSide) {
        // Stays set until the atlas is reset, even if a smaller picture would still fit.
        atlas.full = true;
        return nullptr;
    }
    atlas.penX = penX;
    atlas.rowY = rowY;
    atlas.rowHeight = rowHeight;
    // Drawing binds its own texture afterwards; queued draws are untouched
    // as only unused texels are written.
    if (atlas.slot == 0) {
        atlas.slot = DrawCreateTexture(GL_NEAREST, false, 0, false);
        if (atlas.slot == 0)
            return nullptr;
        DrawBindTexture(atlas.slot);
        // Only the uploaded boxes are ever sampled.
        DrawTexImage(kAtlasSide, kAtlasSide, nullptr, 0);
    }
    const bool blueFirst = DrawGetUploadBGRA();
    std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = canvas.At(canvas.Left() + x, canvas.Top() + y);
            // Swaps the lowest and third bytes: 0x80112233 becomes 0x80332211.
            if (blueFirst)
                pixel = (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFF) | (pixel & 0xFF) << 16;
            for (int k = 0; k < 4; ++k)
                texels[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(k)] = uint8_t(pixel >> (8 * k));
        }
    DrawBindTexture(atlas.slot);
    DrawTexSubImage(atlas.penX, atlas.rowY, width, height, texels.data(), 0);

    VidAtlasEntry& e = atlas.entries[atlas.count];
    atlas.keys[atlas.count++] = key;
    e.u = atlas.penX;
    e.v = atlas.rowY;
    e.left = canvas.Left();
    e.top = canvas.Top();
    e.width = width;
    e.height = height;
    atlas.penX += width;
    atlas.rowHeight = std::max(atlas.rowHeight, height);
    return &e;
}

bool VidAtlasQuad(const VidAtlasEntry& e, VidPoint at, uint32_t color)
{
    const Atlas& atlas = Current();
    // Summed in 64 bits so that the range check sees the true corners before they are narrowed to
    // int16_t.
    const int64_t left = int64_t(at.x) + e.left, top = int64_t(at.y) + e.top;
    const int64_t right = left + e.width, bottom = top + e.height;
    if (atlas.slot == 0 || left < INT16_MIN || top < INT16_MIN || right > INT16_MAX || bottom > INT16_MAX)
        return false;
    DrawBindTexture(atlas.slot);
    DrawColor(color);
    // Two triangles sharing the diagonal from top right to bottom left.
    const int64_t xs[6] = {left, right, left, right, right, left};
    const int64_t ys[6] = {top, top, bottom, top, bottom, bottom};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        // Texture coordinates count texels and advance with the position, one texel per unit: u =
        // 100 and width 20 give 100 and 120.
        DrawTexCoord(int16_t(e.u + xs[i] - left), int16_t(e.v + ys[i] - top));
        DrawVertex(int16_t(xs[i]), int16_t(ys[i]));
    }
    DrawEnd();
    return true;
}
