#pragma once
// The video code's points and rectangles are the base library's.

#include "pellix/base/CRect.h"

// Older names, kept for code written before the base library existed.
using VidPoint = CPoint;
using VidRect = CRect;

// Whether two rectangles overlap or share an edge.
inline bool VidRectsTouch(const CRect& a, const CRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
