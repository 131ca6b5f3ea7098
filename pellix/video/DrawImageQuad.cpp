/*
 * Draws an image rectangle with blending picked from the flags, then switches blending off again.
 * An image that misses the clip returns before any draw state is touched; the others go either to
 * the stretching or to the mirrored blit path.
 */
#include "pellix/video/DrawImageQuad.h"

#include "pellix/video/CVidImage.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

bool VidImageTouchesClip(int x, int y, int width, int height, const VidRect& clip)
{
    // Edges count as touching: an image at x = 0 of width 64 passes against a clip starting at 64.
    // The exact cut is left to the draw calls.
    return clip.right >= x && clip.bottom >= y && x + width >= clip.left && y + height >= clip.top;
}

void VidImageBlend(uint32_t flags)
{
    // Blending stays on afterwards; the caller turns it off.
    DrawEnable(GL_BLEND);
    const bool add = flags & VIDFLAG_ADDITIVE, modulate = flags & VIDFLAG_MODULATE;
    if (add && modulate)
        DrawBlendFunc(DRAW_SRC_COLOR, DRAW_ONE);
    else if (add)
        DrawBlendFunc(DRAW_ONE_MINUS_DST_COLOR, DRAW_ONE);
    else if (modulate)
        DrawBlendFunc(DRAW_DST_COLOR, DRAW_ONE);
    else
        DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
}

void DrawImageQuad(int x, int y, const VidRect& source, const VidRect& clip, const VidRect& destination,
                   uint32_t flags)
{
    const int width = source.Width(), height = source.Height();
    if (!VidImageTouchesClip(x, y, width, height, clip))
        return;
    VidImageBlend(flags);
    if (flags & VIDFLAG_STRETCH) {
        // Moving the source by the border before the proportional cut is the
        // same as moving the cut result: the cut is relative to the source.
        const int b = (flags & VIDFLAG_BORDER) ? 1 : 0;
        const VidRect texture{source.left + b, source.top + b, source.right + b, source.bottom + b};
        DrawStretchClipped(destination, texture, clip);
    } else {
        DrawBlitClippedMirrored(x, y, width, height, clip, VidPoint{source.left, source.top}, flags);
    }
    DrawDisable(GL_BLEND);
}

void DrawImageQuadClipped(int x, int y, const VidRect& source, const VidRect& clip, uint32_t flags)
{
    // The clip doubles as destination, so with VIDFLAG_STRETCH the image is scaled to the clip.
    DrawImageQuad(x, y, source, clip, clip, flags);
}
