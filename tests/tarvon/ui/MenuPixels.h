#pragma once
// Read-back checks of the menu GL tests: how many pixels of a region are
// near a colour (each channel within 40; colours 0xAABBGGRR).

#include "tests/support/GLContext.h"

#include <cstdint>
#include <cstdlib>

inline int CountNearColor(const GLContext& gl, int left, int top, int right, int bottom, uint32_t color)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = gl.PixelAt(x, y);
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8)
                near = near && std::abs(int((p >> shift) & 0xFF) - int((color >> shift) & 0xFF)) <= 40;
            n += near ? 1 : 0;
        }
    return n;
}
