#pragma once
// One quarter of a fog cell: the corners named by the pattern (1 top-left,
// 2 bottom-left, 4 bottom-right, 8 top-right) take the dark colour, the
// others the clear one, and the colours blend across the quarter.

#include "pellix/base/CRect.h"

#include <cstdint>

void DrawFogQuarter(const CRect& rect, uint32_t dark, uint32_t clear, uint8_t pattern);
