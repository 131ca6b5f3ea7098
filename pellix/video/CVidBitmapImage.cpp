/*
 * Draws a bitmap resource as a textured quad and answers questions about its size and pixels.
 * Drawing first demands the resource, then binds its texture, converting the file's pixels to
 * 32-bit ones the first time, and last sets the draw state around the quad. The texture handle
 * lives in the resource, not in the image object. Indexed bitmaps take their colours through the
 * colour table that cell drawing uses too.
 */
#include "pellix/video/CVidBitmapImage.h"

#include "pellix/video/DrawImageQuad.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

#include <algorithm>
#include <cstring>
#include <vector>

int CVidBitmapImage::GetBitCount() const
{
    const CResBitmap* bitmap = Demand();
    return bitmap ? bitmap->GetBitCount() : 0;
}

bool CVidBitmapImage::GetImageDimensions(VidPoint& size) const
{
    const CResBitmap* bitmap = Demand();
    int w = 0, h = 0;
    if (!bitmap || !bitmap->GetSize(w, h))
        return false;
    // Written only on success; a caller's size keeps its old value when the bitmap is missing.
    size = VidPoint{w, h};
    return true;
}

bool CVidBitmapImage::GetPixelColor(uint32_t& rgb, int x, int y) const
{
    const CResBitmap* bitmap = Demand();
    CResBitmapColor c;
    if (!bitmap || !bitmap->GetPixelColor(x, y, c))
        return false;
    // Red 0x12, green 0x34 and blue 0x56 give 0x563412.
    rgb = uint32_t(c.rgbRed) | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbBlue) << 16;
    return true;
}

namespace {

// The depth comes from the caller's image object, not from the bitmap. For other depths, a missing
// bitmap or a point outside it, index stays untouched and the result is false.
bool IndexAt(const CResBitmap* bitmap, int depth, uint8_t& index, int x, int y)
{
    int w = 0, h = 0;
    if (!bitmap || (depth != 4 && depth != 8) || !bitmap->GetSize(w, h) || x < 0 || y < 0 || x >= w || y >= h)
        return false;
    index = bitmap->GetPixelIndex(x, y);
    return true;
}

} // namespace

bool CVidBitmapImage::GetPixelIndex(uint8_t& index, int x, int y) const
{
    return IndexAt(Demand(), m_nBitDepth, index, x, y);
}

int CVidBitmapImage::GetIndexedPixelValue(int x, int y) const
{
    const CResBitmap* bitmap = Demand();
    const int bits = bitmap ? bitmap->GetBitCount() : 0;
    uint8_t index = 0;
    // The && binds tighter than the ?:, so IndexAt has filled index before it is read here.
    return (bits == 4 || bits == 8) && IndexAt(bitmap, m_nBitDepth, index, x, y) ? index : 0;
}

int CVidBitmapImage::GetPixelValue(int x, int y) const
{
    uint8_t index = 0;
    return GetPixelIndex(index, x, y) ? index : 0;
}

bool CVidBitmapImage::MakeTexture()
{
    CResBitmap* bitmap = Demand();
    int width = 0, height = 0;
    if (!bitmap || !bitmap->GetSize(width, height))
        return false;
    if (bitmap->m_nTexture) {
        DrawBindTexture(bitmap->m_nTexture);
        return true;
    }
    m_nBitDepth = int16_t(bitmap->GetBitCount());
    bitmap->m_nTexture = DrawCreateTexture(GL_LINEAR, false, 0, false);
    if (!bitmap->m_nTexture)
        return false;
    DrawBindTexture(bitmap->m_nTexture);
    // Starts out clear, so a bitmap without pixel data, or of a depth the loop does not convert,
    // uploads as fully transparent.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    const uint8_t* source = bitmap->GetPixels();
    // The row length is counted in 32-bit words, so padding at the end of a row is included.
    const size_t stride = size_t(bitmap->GetRowWords()) * 4;
    // Only the entries present in the file are read; the palette sits at
    // byte 54, so it is copied into aligned words first.
    const int entries = std::min(bitmap->GetColorCount(), bitmap->GetPaletteEntryCount());
    uint32_t palette[256];
    if (m_nBitDepth == 8 && bitmap->GetPalette() && source && entries > 0) {
        std::memcpy(palette, bitmap->GetPalette(), size_t(entries) * 4);
        m_palette.SetEntries(palette, entries, 0);
        // Realize fills the shared colour table that the pixel loop reads below, so no other
        // palette may be realized in between.
        m_palette.Realize(VidColorTable(), VIDFLAG_NO_FIXED, *this, 255);
        // The palette must not keep pointing into this frame's stack.
        m_palette.SetType(0);
    }
    const uint32_t* table = VidColorTable();
    const int shift[3] = {VidPixelShift(0), VidPixelShift(1), VidPixelShift(2)};
    for (int y = 0; source && y < height; ++y) {
        // Rows are stored bottom-up.
        const uint8_t* row = source + size_t(height - 1 - y) * stride;
        uint32_t* out = &pixels[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            if (m_nBitDepth == 8) {
                // An index beyond the entries the file holds becomes a clear pixel.
                out[x] = row[x] < entries ? table[row[x]] : 0;
            } else if (m_nBitDepth == 24 || m_nBitDepth == 32) {
                // The bytes lie in the order blue, green, red; 24-bit pixels have no alpha byte
                // and become opaque.
                const uint8_t* p = row + size_t(x) * (m_nBitDepth / 8);
                const uint32_t alpha = m_nBitDepth == 32 ? p[3] : 255u;
                out[x] = uint32_t(p[2]) << shift[0] | uint32_t(p[1]) << shift[1] | uint32_t(p[0]) << shift[2] |
                         alpha << 24;
            }
        }
    }
    DrawTexImage(width, height, pixels.data(), 0);
    return true;
}

void CVidBitmapImage::Render(int x, int y, const VidRect& clip, uint32_t flags)
{
    VidPoint size;
    if (!GetImageDimensions(size) || !MakeTexture())
        return;
    DrawQuad(x, y, size, clip, flags);
}

namespace {
// Texturing, colour and (with flag 0x1) blending for a bitmap quad.
void BeginBitmapQuad(uint32_t flags)
{
    DrawEnable(GL_TEXTURE_2D);
    if (!(flags & VIDFLAG_KEEP_COLOR))
        DrawColor(0xFFFFFFFFu);
    if (flags & VIDFLAG_ENTRY0_TRANSPARENT) {
        DrawEnable(GL_BLEND);
        DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    }
}

// Undoes the blending that BeginBitmapQuad switched on, so it does not carry over to later draws;
// texturing stays enabled.
void EndBitmapQuad(uint32_t flags)
{
    if (flags & VIDFLAG_ENTRY0_TRANSPARENT)
        DrawDisable(GL_BLEND);
}
}

// Binds no texture itself: MakeTexture must have bound the right one before, as Render does.
void CVidBitmapImage::DrawQuad(int x, int y, VidPoint size, const VidRect& clip, uint32_t flags)
{
    if (!VidImageTouchesClip(x, y, size.x, size.y, clip))
        return;
    BeginBitmapQuad(flags);
    // Stretching fills the whole clip rectangle with the whole bitmap; x and y then matter only
    // for the visibility test above.
    if (flags & VIDFLAG_STRETCH)
        DrawTexturedQuad(clip, VidRect{0, 0, size.x, size.y});
    else
        DrawBlitClippedMirrored(x, y, size.x, size.y, clip, VidPoint{}, flags);
    EndBitmapQuad(flags);
}

void CVidBitmapImage::RenderStretched(const VidRect& destination, const VidRect& clip, uint32_t flags)
{
    VidPoint size;
    // The order matters: a destination outside the clip ends here before the resource is demanded
    // or a texture made.
    if (!VidRectsTouch(destination, clip) || !GetImageDimensions(size) || !MakeTexture())
        return;
    BeginBitmapQuad(flags);
    DrawStretchClipped(destination, VidRect{0, 0, size.x, size.y}, clip);
    EndBitmapQuad(flags);
}
