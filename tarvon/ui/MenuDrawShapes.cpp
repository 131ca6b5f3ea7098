// Untextured shapes of the menus: fills, highlight bars, the glow, the
// progress bar octagon and the editor's bars.

#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawState.h"

#include "pellix/base/PellixClock.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

#include <algorithm>
#include <cmath>

namespace {

// Saves the draw state before changing it, so each caller must finish with DrawPopState to get
// texturing and the old blend back.
void BeginUntextured(int src, int dst)
{
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(src, dst);
    DrawDisable(GL_TEXTURE_2D);
}

// The colour has to be set before the vertex that takes it. Coordinates are narrowed to 16 bits,
// so they must stay within -32768 to 32767.
void Vertex(int x, int y, uint32_t color)
{
    DrawColor(color);
    DrawVertex(int16_t(x), int16_t(y));
}

// The rectangle as one four-vertex strip in one colour.
void RectStrip(const MenuRect& r, uint32_t color)
{
    DrawBegin(DRAW_TRIANGLE_STRIP);
    Vertex(r.left, r.top, color);
    Vertex(r.right, r.top, color);
    Vertex(r.left, r.bottom, color);
    Vertex(r.right, r.bottom, color);
    DrawEnd();
}

} // namespace

// Rectangles that do not meet give a size of 0, never a negative one: x 0 width 10 against x 20
// width 5 yields left 20, right 10, width 0.
GuiClip uiIntersectClip(const GuiClip& a, const GuiClip& b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return GuiClip{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void uiFillRect(const GuiClip& rect, uint32_t color, const GuiClip& clip)
{
    // An empty part returns before any state is pushed.
    const GuiClip part = uiIntersectClip(rect, clip);
    if (part.width <= 0 || part.height <= 0)
        return;
    BeginUntextured(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawColor(color);
    const VidRect r{part.x, part.y, part.x + part.width, part.y + part.height};
    DrawRectQuad(r, r);
    DrawPopState();
}

void uiSetHighlightColors(uint32_t left, uint32_t middle, uint32_t right)
{
    uint32_t* colors = uiDrawState().highlightColors;
    colors[0] = left;
    colors[1] = middle;
    colors[2] = right;
}

void uiDrawHighlightBar(const GuiClip& rect, const GuiClip& clip)
{
    const GuiClip part = uiIntersectClip(rect, clip);
    const int left = part.x, top = part.y, right = part.x + part.width, bottom = part.y + part.height;
    // The bar is two gradients that meet in the middle, so three colours fit: from 0 to 100, the
    // first runs 0 to 50 and the second 50 to 100. Both use the middle colour at 50, which hides
    // the seam.
    const int middle = (left + right) / 2;
    const uint32_t* c = uiDrawState().highlightColors;
    BeginUntextured(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawBegin(DRAW_TRIANGLES);
    const int halves[2][2] = {{left, middle}, {middle, right}};
    for (int h = 0; h < 2; ++h) {
        const int x0 = halves[h][0], x1 = halves[h][1];
        const uint32_t c0 = c[h], c1 = c[h + 1];
        Vertex(x0, top, c0);
        Vertex(x0, bottom, c0);
        Vertex(x1, top, c1);
        Vertex(x1, top, c1);
        Vertex(x0, bottom, c0);
        Vertex(x1, bottom, c1);
    }
    DrawEnd();
    DrawDisable(GL_BLEND);
    DrawPopState();
}

void uiDrawGlow(const MenuRect& rect, bool pulsing)
{
    uint32_t color = 0x40FFFFFFu;
    if (pulsing) {
        const double ms = double(PellixGetTicks());
        // The sine swings the value between 0 and 256, about once every 2.5 seconds. The cap at
        // 255 matters because 256 shifted by 24 would fall out of the colour and leave alpha 0.
        const int alpha = std::min(255, int(std::sin(ms / 400.0) * 128.0 + 128.0));
        color = (uint32_t(alpha) << 24) | 0xFFFFFFu;
    }
    // The solid part is inset by 10 on each side. A rectangle narrower or lower than 20 has no
    // room for it and draws nothing.
    const MenuRect inner{rect.left + 10, rect.top + 10, rect.right - 10, rect.bottom - 10};
    if (inner.right < inner.left || inner.bottom < inner.top)
        return;
    // This blend multiplies the picture by the colour and adds back the share alpha leaves, so
    // white at alpha 0x40 brightens to about 1.75 times.
    BeginUntextured(DRAW_DST_COLOR, DRAW_ONE_MINUS_SRC_ALPHA);
    RectStrip(inner, color);
    // A border that fades to nothing outwards.
    const int ring[5][4] = {{rect.left, rect.top, inner.left, inner.top},
                            {rect.right, rect.top, inner.right, inner.top},
                            {rect.right, rect.bottom, inner.right, inner.bottom},
                            {rect.left, rect.bottom, inner.left, inner.bottom},
                            {rect.left, rect.top, inner.left, inner.top}};
    DrawBegin(DRAW_TRIANGLE_STRIP);
    // Each corner gives an outer and an inner vertex. The first corner is repeated as the fifth,
    // which closes the ring. Colour 0 on the outside leaves the picture unchanged under this
    // blend.
    for (const auto& corner : ring) {
        Vertex(corner[0], corner[1], 0);
        Vertex(corner[2], corner[3], color);
    }
    DrawEnd();
    DrawPopState();
}

void uiDrawProgressBar(const MenuRect& rect, int percent, uint32_t color, uint32_t fullColor, bool greyscale)
{
    // Anything from 100 percent up becomes exactly 1.0, so the equality test below is reliable.
    const float f = std::min(1.0f, float(percent) / 100.0f);
    if (f == 1.0f)
        color = fullColor;
    // Done after the choice of fullColor, so a finished bar turns grey too. The weights add up to
    // 0.99: white gives 252. Alpha is kept.
    if (greyscale) {
        const uint32_t grey = uint32_t(0.33 * (color & 0xFF) + 0.33 * ((color >> 8) & 0xFF)
                                       + 0.33 * ((color >> 16) & 0xFF));
        color = (color & 0xFF000000u) | grey | grey << 8 | grey << 16;
    }
    uint32_t dark = 0xFF000000u;
    // Each channel loses 60 and stops at 0: 200 becomes 140, 32 becomes 0. Without the floor a
    // negative value would spill into the other channels.
    for (int shift = 0; shift < 24; shift += 8)
        dark |= uint32_t(std::max(0, int((color >> shift) & 0xFF) - 60)) << shift;
    const uint32_t light = color | 0xFF000000u;

    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The corners are cut by a quarter of the height, 5 for a bar 20 high. The points run left to
    // right in top and bottom pairs, the order a triangle strip needs to fill the octagon.
    const int d = int(float(b - t) * 0.25f);
    const int points[8][2] = {{l, t + d}, {l, b - d}, {l + d, t}, {l + d, b},
                              {r - d, t}, {r - d, b}, {r, t + d}, {r, b - d}};
    const int midX = (l + r) / 2, midY = (t + b) / 2;
    const int limit = l + int(float(r - l) * f);

    BeginUntextured(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (const auto& p : points) {
        // Pushes each point 2 pixels away from the middle. The grey octagon drawn next covers the
        // inside and leaves this as a dark rim.
        const int x = p[0] + (p[0] < midX ? -2 : p[0] > midX ? 2 : 0);
        const int y = p[1] + (p[1] < midY ? -2 : p[1] > midY ? 2 : 0);
        Vertex(x, y, 0xFF323232u);
    }
    DrawEnd();
    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (const auto& p : points)
        Vertex(p[0], p[1], 0xFF646464u);
    DrawEnd();
    DrawBegin(DRAW_TRIANGLE_STRIP);
    // Points beyond the limit are pulled back onto it, so the fill ends in a straight vertical
    // edge: from 100 to 300 at 50 percent that is x 200. Light upper and dark lower points give
    // the shading from top to bottom.
    for (const auto& p : points)
        Vertex(std::min(p[0], limit), p[1], p[1] > midY ? dark : light);
    DrawEnd();
    DrawPopState();
}

void uiDrawEditorBar(const MenuRect& rect, uint32_t color)
{
    // The colour is added at full strength; its alpha only decides how much of the background is
    // kept.
    BeginUntextured(DRAW_ONE, DRAW_ONE_MINUS_SRC_ALPHA);
    RectStrip(rect, color);
    DrawPopState();
}
