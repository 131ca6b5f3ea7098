#include "tarvon/projectiles/FogQuarter.h"

#include "pellix/video/VidPrimitives.h"

void DrawFogQuarter(const CRect& rect, uint32_t dark, uint32_t clear, uint8_t pattern)
{
    pattern &= 0xF;
    int corners = 0;
    for (int bit = 0; bit < 4; ++bit)
        corners += (pattern >> bit) & 1;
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
    const uint32_t tl = (pattern & 1) ? dark : clear;
    const uint32_t colors[6] = {corners == 3 ? dark : clear, tl, (pattern & 2) ? dark : clear,
                                (pattern & 4) ? dark : clear, (pattern & 8) ? dark : clear, tl};
    // One or three dark corners: a fan around the centre, which is clear
    // or dark with the majority; two or four: the two halves of the square.
    static const uint16_t fan[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    static const uint16_t halves[6] = {1, 2, 3, 1, 3, 4};
    if (corners == 1 || corners == 3)
        DrawIndexedTriangles(colors, points, fan, 12, VidPoint{0, 0});
    else
        DrawIndexedTriangles(colors, points, halves, 6, VidPoint{0, 0});
}
