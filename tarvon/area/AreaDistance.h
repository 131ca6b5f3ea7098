#pragma once
// Distances of the area's searches: y differences count 4/3, so that a
// range is a circle on the screen's foreshortened ground.

#include "pellix/base/CRect.h"

#include <cstdint>

inline int64_t AreaScaledY(int32_t y)
{
    return int64_t(y) * 4 / 3;
}

// dx² + dy'².
inline int64_t AreaSquaredDistance(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x) - b.x;
    const int64_t dy = AreaScaledY(a.y) - AreaScaledY(b.y);
    return dx * dx + dy * dy;
}
