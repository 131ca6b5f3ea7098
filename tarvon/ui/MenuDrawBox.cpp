// Rectangle styles: nine pieces of a texture page stretched or tiled around
// and into a rectangle.

#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuTooltip.h"

#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

#include <algorithm>
#include <cmath>

namespace {

// A cut-out of the texture page in design pixels; Source scales it to the texels of the page that
// is really loaded.
struct Piece {
    int x, y, w, h;
};

// Corners TL, TR, BR, BL; edges top, right, bottom, left; centre.
struct BoxStyle {
    // Name passed to the texturePage service each time the style is drawn.
    const char* page;
    Piece pieces[9];
    // Page size the piece coordinates were measured on. BeginStyle divides the loaded size by it,
    // so a page of another resolution still cuts correctly.
    int designWidth, designHeight;
    int flags; // 1: tiled edges extended by half a corner; 2: centre inset by a quarter
};

// Indices into BoxStyle::pieces; the order has to match the initialisers of kStyles.
enum { TL, TR, BR, BL, ET, ER, EB, EL, CE };

// Indexed by style number, and entry 5 is also taken directly by uiDrawTooltipFrame, so reordering
// the table changes both.
const BoxStyle kStyles[6] = {
    {"BOX1",
     {{0, 0, 32, 32}, {32, 0, 32, 32}, {32, 32, 32, 32}, {0, 32, 32, 32}, {16, 0, 32, 32}, {32, 16, 32, 32},
      {16, 32, 32, 32}, {0, 16, 32, 32}, {16, 16, 32, 32}},
     64, 64, 0},
    {"BOX2",
     {{0, 0, 8, 8}, {56, 0, 8, 8}, {56, 56, 8, 8}, {0, 56, 8, 8}, {28, 0, 8, 8}, {56, 28, 8, 8}, {28, 56, 8, 8},
      {0, 28, 8, 8}, {28, 28, 8, 8}},
     64, 64, 0},
    {"BOX3",
     {{0, 0, 64, 64}, {192, 0, 64, 64}, {192, 192, 64, 64}, {0, 192, 64, 64}, {64, 0, 128, 64},
      {192, 64, 64, 128}, {64, 192, 128, 64}, {0, 64, 64, 128}, {128, 128, 2, 2}},
     256, 256, 1},
    {"BOX4",
     {{0, 0, 64, 64}, {192, 0, 64, 64}, {192, 192, 64, 64}, {0, 192, 64, 64}, {64, 0, 128, 21},
      {236, 64, 20, 128}, {64, 240, 128, 16}, {0, 64, 19, 128}, {128, 128, 2, 2}},
     256, 256, 1},
    {"BOX5",
     {{0, 0, 32, 32}, {224, 0, 32, 32}, {224, 224, 32, 32}, {0, 224, 32, 32}, {32, 0, 192, 16},
      {240, 32, 16, 192}, {32, 240, 192, 16}, {0, 32, 16, 192}, {128, 128, 2, 2}},
     256, 256, 1},
    {"BOX8",
     {{0, 0, 32, 32}, {96, 0, 32, 32}, {96, 96, 32, 32}, {0, 96, 32, 32}, {32, 0, 64, 32}, {96, 32, 32, 64},
      {32, 96, 64, 32}, {0, 32, 32, 64}, {64, 64, 1, 1}},
     128, 128, 3},
};

struct Scale {
    float x, y;
};

// The size is scaled apart from the position, so rounding never makes equal pieces differ in size.
// With BOX1 on a 128 by 128 page the scale is 2, and its bottom left corner {0, 32, 32, 32}
// becomes texels 0 to 64 across and 64 to 128 down.
VidRect Source(const Piece& p, Scale s)
{
    const int left = int(float(p.x) * s.x), top = int(float(p.y) * s.y);
    return VidRect{left, top, left + int(float(p.w) * s.x), top + int(float(p.h) * s.y)};
}

// Rectangles that don't overlap give an inverted result, right below left or bottom below top,
// which Empty has to catch before drawing.
VidRect Intersect(const VidRect& a, const VidRect& b)
{
    return VidRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

bool Empty(const VidRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The destination is passed whole beside the cut rectangle, so clipping hides part of the picture
// without squeezing it. Boxes smaller than their corners produce negative widths or heights here
// and are skipped.
void Stretch(const VidRect& source, const VidRect& destination, const VidRect& clip)
{
    const VidRect c = Intersect(destination, clip);
    if (!Empty(c) && !Empty(destination))
        DrawStretchClipped(destination, source, c);
}

// Tiles of the source's length along one axis, the last one cut off.
void Tile(const VidRect& source, const VidRect& destination, const VidRect& clip, bool horizontal, float scale)
{
    const int sourceLength = horizontal ? source.Width() : source.Height();
    // Dividing by the scale brings the texel length back to design units. The 128 wide top edge of
    // BOX3 is 256 texels on a 512 page, scale 2, and still repeats every 128 units.
    const float tile = float(sourceLength) / scale;
    const int length = horizontal ? destination.Width() : destination.Height();
    // Also keeps the division for the tile count away from zero.
    if (tile <= 0.0f || length <= 0)
        return;
    const VidRect c = Intersect(destination, clip);
    if (Empty(c))
        return;
    // Rounded up so the remainder is covered: a length of 300 with tiles of 128 gives 3, starting
    // at 0, 128 and 256.
    const int count = int(std::ceil(float(length) / tile));
    for (int i = 0; i < count; ++i) {
        VidRect piece = destination;
        // Both ends are computed from the tile index rather than by adding up a rounded length, so
        // neighbouring tiles share an edge and fractional tiles leave no gaps.
        const int start = (horizontal ? destination.left : destination.top) + int(float(i) * tile);
        const int end = (horizontal ? destination.left : destination.top) + int(float(i + 1) * tile);
        (horizontal ? piece.left : piece.top) = start;
        (horizontal ? piece.right : piece.bottom) = end;
        // c already lies inside the destination, so this cut also trims the last tile, in the
        // example above from 384 to 300.
        const VidRect pc = Intersect(piece, c);
        if (!Empty(pc))
            DrawStretchClipped(piece, source, pc);
    }
}

// Pushes the draw state and binds the style's page with white at the alpha;
// false (nothing pushed) when the page cannot be loaded.
bool BeginStyle(const BoxStyle& b, int alpha, Scale* scale)
{
    int texWidth = 0, texHeight = 0;
    const int slot = uiDrawServices().texturePage(b.page, &texWidth, &texHeight);
    if (slot == 0 || texWidth <= 0 || texHeight <= 0)
        return false;
    *scale = Scale{float(texWidth) / float(b.designWidth), float(texHeight) / float(b.designHeight)};
    // From here on the caller owes a DrawPopState; the failing return above comes before the push,
    // so callers simply leave.
    DrawPushState();
    DrawBindTexture(slot);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    // Only the low eight bits of the alpha count: 255 is opaque, but 256 would wrap to 0.
    DrawColor((uint32_t(alpha & 0xFF) << 24) | 0xFFFFFFu);
    return true;
}

VidRect ToVid(const GuiClip& c)
{
    return VidRect{c.x, c.y, c.x + c.width, c.y + c.height};
}

VidRect Box(int x, int y, int w, int h)
{
    return VidRect{x, y, x + w, y + h};
}

} // namespace

void uiDrawBox(int style, const GuiClip& rect, int alpha, const GuiClip& clipArea)
{
    if (style < 0 || style > 5)
        style = 0;
    const BoxStyle& b = kStyles[style];
    Scale s;
    if (!BeginStyle(b, alpha, &s))
        return;
    const Piece* p = b.pieces;
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // Half a corner for the tiled styles. For BOX3 it is 32, so the top edge starts at x + 32 and
    // is w - 64 wide, running 32 units under each corner.
    const int m = (b.flags & 1) ? p[TL].w / 2 : 0;
    const VidRect clip = ToVid(clipArea);
    auto box = &Box;

    // The centre starts after the full edge thickness, or after a quarter of it with flag 2: 32 /
    // 4 = 8 units for BOX8, whose edges therefore overlap the centre.
    const int inset = (b.flags & 2) ? 4 : 1;
    const int el = p[EL].w / inset, er = p[ER].w / inset, et = p[ET].h / inset, eb = p[EB].h / inset;
    Stretch(Source(p[CE], s), box(x + el, y + et, w - el - er, h - et - eb), clip);

    // Tiled styles repeat the edge along its length and only stretch its thickness; the others
    // stretch one copy over the whole length.
    auto edge = [&](int piece, const VidRect& destination, bool horizontal) {
        if (b.flags & 1)
            Tile(Source(p[piece], s), destination, clip, horizontal, horizontal ? s.x : s.y);
        else
            Stretch(Source(p[piece], s), destination, clip);
    };
    edge(ET, box(x - m + p[TL].w, y + p[ET].y, w + 2 * m - p[TL].w - p[TR].w, p[ET].h), true);
    edge(ER, box(x + w - p[ER].w, y - m + p[TL].h, p[ER].w, h + 2 * m - p[TR].h - p[BR].h), false);
    edge(EB, box(x - m + p[BL].w, y + h - p[EB].h, w + 2 * m - p[TL].w - p[TR].w, p[EB].h), true);
    edge(EL, box(x, y - m + p[TL].h, p[EL].w, h + 2 * m - p[TR].h - p[BR].h), false);

    // Corners are drawn last so that they cover the ends of the edges extended beneath them.
    Stretch(Source(p[TL], s), box(x + p[TL].x, y + p[TL].y, p[TL].w, p[TL].h), clip);
    Stretch(Source(p[TR], s), box(x + w - p[TR].w, y + p[TR].y, p[TR].w, p[TR].h), clip);
    Stretch(Source(p[BR], s), box(x + w - p[BR].w, y + h - p[BR].h, p[BR].w, p[BR].h), clip);
    Stretch(Source(p[BL], s), box(x + p[BL].x, y + h - p[BL].h, p[BL].w, p[BL].h), clip);
    DrawPopState();
}

// Follows uiDrawBox with the BOX8 page, but with the corner size as the thickness of every edge
// and a slightly larger centre.
void uiDrawTooltipFrame(const GuiClip& rect, int alpha, const GuiClip& clipArea)
{
    const BoxStyle& b = kStyles[5];
    Scale s;
    if (!BeginStyle(b, alpha, &s))
        return;
    const Piece* p = b.pieces;
    const int c = p[TL].w;
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const VidRect clip = ToVid(clipArea);
    auto box = &Box;
    // With corners of 32 the centre is inset by 6 on each side, 8 - 2, and is w - 12 wide;
    // uiDrawBox insets the same style by 8.
    Stretch(Source(p[CE], s), box(x + c / 4 - 2, y + c / 4 - 2, w - c / 2 + 4, h - c / 2 + 4), clip);
    // The edges begin half a corner in, at 16, and the corners drawn afterwards cover their outer
    // parts.
    Tile(Source(p[ET], s), box(x + c / 2, y, w - c, c), clip, true, s.x);
    Tile(Source(p[ER], s), box(x + w - c, y + c / 2, c, h - c), clip, false, s.y);
    Tile(Source(p[EB], s), box(x + c / 2, y + h - c, w - c, c), clip, true, s.x);
    Tile(Source(p[EL], s), box(x, y + c / 2, c, h - c), clip, false, s.y);
    Stretch(Source(p[TL], s), box(x, y, c, c), clip);
    Stretch(Source(p[TR], s), box(x + w - c, y, c, c), clip);
    Stretch(Source(p[BR], s), box(x + w - c, y + h - c, c, c), clip);
    Stretch(Source(p[BL], s), box(x, y + h - c, c, c), clip);
    DrawPopState();
}
