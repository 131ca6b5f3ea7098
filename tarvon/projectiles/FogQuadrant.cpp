// One quadrant of a fog cell, the primitive the fog of war is drawn with.
#include "tarvon/area/CAreaVisibilityMap.h"

#include "pellix/video/VidPrimitives.h"

void CAreaVisibilityMap::DrawFogQuadrant(const CRect& rect, uint32_t colourA, uint32_t colourB, uint8_t mask)
{
    mask &= 0xF;
    int corners = 0;
    for (int bit = 0; bit < 4; ++bit)
        corners += (mask >> bit) & 1;
    if (corners == 0)
        return;
    // The centre, then the corners counter-clockwise from the top left and
    // the top left again, so that a fan closes.
    const VidPoint points[6] = {{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2},
                                {rect.left, rect.top},
                                {rect.left, rect.bottom},
                                {rect.right, rect.bottom},
                                {rect.right, rect.top},
                                {rect.left, rect.top}};
    const uint32_t tl = (mask & 1) ? colourA : colourB;
    const uint32_t colors[6] = {corners == 3 ? colourA : colourB, tl, (mask & 2) ? colourA : colourB,
                                (mask & 4) ? colourA : colourB, (mask & 8) ? colourA : colourB, tl};
    // One or three corners of colour A: a fan around the centre, which takes
    // the majority's colour; two or four: the two halves of the rectangle.
    static const uint16_t fan[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    static const uint16_t halves[6] = {1, 2, 3, 1, 3, 4};
    if (corners == 1 || corners == 3)
        DrawIndexedTriangles(colors, points, fan, 12, VidPoint{0, 0});
    else
        DrawIndexedTriangles(colors, points, halves, 6, VidPoint{0, 0});
}
