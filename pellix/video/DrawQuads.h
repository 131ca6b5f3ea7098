#pragma once
// Textured and filled quads queued through the draw layer.

#include "pellix/video/VidTypes.h"

#include <cstdint>

// Two triangles from the destination's corners with the texture's corners.
void DrawTexturedQuad(const CRect& destination, const CRect& texture);
// The part of the image rectangle (x, y, width, height) inside the clip,
// textured with that part relative to (x, y).
void DrawBlitClipped(int x, int y, int width, int height, const CRect& clip);
// As DrawBlitClipped, the texture moved by the origin; flag 0x20 mirrors
// rows, 0x10 columns (within the width x height texture rectangle at the
// origin), 0x4000 moves the texture rectangle by one.
void DrawBlitClippedMirrored(int x, int y, int width, int height, const CRect& clip, CPoint textureOrigin,
                             uint32_t flags);
// The destination cut to the clip, the texture cut in proportion.
void DrawStretchClipped(const CRect& destination, const CRect& texture, const CRect& clip);
// Two triangles of the rectangle's intersection with the clip, current state.
void DrawRectQuad(const CRect& rectangle, const CRect& clip);
// An untextured, blended fill in drawable pixels.
void DrawFillRect(const CRect& rectangle, const CRect& clip, uint32_t color);
