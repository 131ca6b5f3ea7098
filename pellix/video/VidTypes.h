#pragma once
// Integer point and rectangle of the video code. They keep the field names of
// the base library's CPoint and CRect (left, top, right, bottom), so they can
// become aliases of those once the base library lands.

#include <cstdint>

struct VidPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct VidRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// Whether two rectangles overlap or share an edge.
inline bool VidRectsTouch(const VidRect& a, const VidRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
