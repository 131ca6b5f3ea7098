/*
 * Turns rectangles into pairs of triangles, with or without texture coordinates, after cutting
 * them to a clip. The blits work out the visible destination and the matching texture rectangle
 * and pass both to DrawTexturedQuad; fills go through DrawRectQuad. Both paths end in Corners,
 * which opens and closes one batch. Texture binding and blending are left to the caller, except in
 * DrawFillRect, which sets its own state between a push and a pop.
 */
#include "pellix/video/DrawQuads.h"

#include "pellix/video/DrawLayer.h"

#include <algorithm>

namespace {
// The vertices run top-left, bottom-left, top-right, then top-right, bottom-left, bottom-right, so
// the two triangles share a diagonal. A null `t` sends no texture coordinates.
void Corners(const CRect& d, const CRect* t)
{
    const int16_t xs[6] = {int16_t(d.left), int16_t(d.left), int16_t(d.right),
                           int16_t(d.right), int16_t(d.left), int16_t(d.right)};
    const int16_t ys[6] = {int16_t(d.top), int16_t(d.bottom), int16_t(d.top),
                           int16_t(d.top), int16_t(d.bottom), int16_t(d.bottom)};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        if (t) {
            // Both sides go through the same int16_t cast; without it a coordinate beyond that
            // range would not match its own edge.
            const bool right = xs[i] == int16_t(d.right);
            const bool bottom = ys[i] == int16_t(d.bottom);
            DrawTexCoord(int16_t(right ? t->right : t->left), int16_t(bottom ? t->bottom : t->top));
        }
        DrawVertex(xs[i], ys[i]);
    }
    DrawEnd();
}

// Does not test for overlap: rectangles that lie apart give right < left or bottom < top, so
// callers ask VidRectsTouch first.
CRect Intersect(const CRect& a, const CRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
}

void DrawTexturedQuad(const CRect& destination, const CRect& texture)
{
    // Corners are picked by position, which fails for an empty quad: it
    // draws nothing anyway.
    if (destination.left == destination.right || destination.top == destination.bottom)
        return;
    Corners(destination, &texture);
}

void DrawBlitClipped(int x, int y, int width, int height, const CRect& clip)
{
    DrawBlitClippedMirrored(x, y, width, height, clip, CPoint{}, 0);
}

void DrawBlitClippedMirrored(int x, int y, int width, int height, const CRect& clip, CPoint origin,
                             uint32_t flags)
{
    const CRect image{x, y, x + width, y + height};
    if (!VidRectsTouch(image, clip))
        return;
    const CRect part = Intersect(image, clip);
    CRect t{part.left - x + origin.x, part.top - y + origin.y, part.right - x + origin.x, part.bottom - y + origin.y};
    // Mirroring stays inside the texture rectangle that starts at the origin.
    if (flags & 0x20) {
        t.top = 2 * origin.y + height - t.top;
        t.bottom = 2 * origin.y + height - t.bottom;
    }
    if (flags & 0x10) {
        // With origin 0 and width 20, a part covering columns 5 to 20 becomes 15 to 0. Left is
        // then larger than right, and that reversed order is what mirrors the quad.
        t.left = 2 * origin.x + width - t.left;
        t.right = 2 * origin.x + width - t.right;
    }
    if (flags & 0x4000) {
        ++t.left;
        ++t.top;
        ++t.right;
        ++t.bottom;
    }
    DrawTexturedQuad(part, t);
}

void DrawStretchClipped(const CRect& destination, const CRect& texture, const CRect& clip)
{
    if (!VidRectsTouch(destination, clip) || destination.Width() == 0 || destination.Height() == 0)
        return;
    // A destination 100 wide over a texture 50 wide gives rx 0.5, so a clip starting 20 inside the
    // left edge moves t.left by 10. The zero sizes refused above would divide by zero here.
    const float rx = float(texture.Width()) / float(destination.Width());
    const float ry = float(texture.Height()) / float(destination.Height());
    CRect d = destination, t = texture;
    if (clip.left > destination.left) {
        d.left = clip.left;
        t.left = int(float(texture.left) + rx * float(clip.left - destination.left));
    }
    if (clip.top > destination.top) {
        d.top = clip.top;
        t.top = int(float(texture.top) + ry * float(clip.top - destination.top));
    }
    if (clip.right < destination.right) {
        d.right = clip.right;
        t.right = int(float(texture.right) + rx * float(clip.right - destination.right));
    }
    if (clip.bottom < destination.bottom) {
        d.bottom = clip.bottom;
        t.bottom = int(float(texture.bottom) + ry * float(clip.bottom - destination.bottom));
    }
    DrawTexturedQuad(d, t);
}

void DrawRectQuad(const CRect& rectangle, const CRect& clip)
{
    if (!VidRectsTouch(rectangle, clip))
        return;
    Corners(Intersect(rectangle, clip), nullptr);
}

void DrawFillRect(const CRect& rectangle, const CRect& clip, uint32_t color)
{
    if (!VidRectsTouch(rectangle, clip))
        return;
    DrawPushState();
    DrawUseScreenProjection();
    // Rectangle and clip are both converted, so DrawRectQuad intersects them in the same units as
    // the screen projection.
    CRect r, c;
    DrawRectToPixels(rectangle, r);
    DrawRectToPixels(clip, c);
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawColor(color);
    DrawRectQuad(r, c);
    DrawDisable(GL_BLEND);
    DrawUseVirtualProjection();
    DrawPopState();
}
