#pragma once
// The textured quad every image draw ends in: blending chosen by the drawing
// flags, the image clipped (or stretched into a destination), mirrored and
// moved past a one-pixel border as the flags say.

#include "pellix/video/VidTypes.h"

#include <cstdint>

// Whether an image of the size at (x, y) touches the clip at all.
bool VidImageTouchesClip(int x, int y, int width, int height, const VidRect& clip);
// Blending on with the factors of flags 0x8 and 0x200.
void VidImageBlend(uint32_t flags);
void DrawImageQuad(int x, int y, const VidRect& source, const VidRect& clip, const VidRect& destination,
                   uint32_t flags);
void DrawImageQuadClipped(int x, int y, const VidRect& source, const VidRect& clip, uint32_t flags);
