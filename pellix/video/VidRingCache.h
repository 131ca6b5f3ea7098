#pragma once
// Ellipse bands (DrawEllipse's 2.5-pixel ring) drawn once per size on the
// processor and afterwards as one tinted quad from the shared picture
// texture (VidSoftCanvas.h).

#include "pellix/video/VidTypes.h"

#include <cstdint>

// Queues the band DrawEllipse draws as one quad. False (and nothing queued)
// when the band's corners do not fall on whole drawable pixels, when it
// reaches past the top or left edge (corners there are cut differently),
// when a radius is over 200, or when the texture has no room: the caller
// then draws the band's triangles itself.
bool DrawCachedRing(VidPoint center, int rx, int ry, uint32_t color, float width);
