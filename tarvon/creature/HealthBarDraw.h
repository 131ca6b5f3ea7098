#pragma once
// The five-segment health bar over a creature, drawn round its middle.

#include "pellix/video/VidTypes.h"

#include <cstdint>

// The bar's triangles, queued one by one: the segments' opaque borders, the
// first `litSegments` segments in the colour fading to a darker one below,
// the rest unlit, and the dividers.
void DrawHealthBarTriangles(VidPoint at, int w, int h, uint32_t colour, int litSegments);
// The same pixels as one quad from a picture drawn once per look. False (and
// nothing queued) where it cannot land pixel for pixel, or with no room left.
bool DrawHealthBarPicture(VidPoint at, int w, int h, uint32_t colour, int litSegments);
