#pragma once
// Scanline polygon fill into 32-bit pixel buffers (sprite frames, the effect
// buffer), plus the small polygon tests area code uses.

#include "pellix/video/VidTypes.h"

#include <cstdint>

struct CVidPolyPoint {
    int16_t x;
    int16_t y;
};

// Fill flags.
enum : uint32_t {
    VIDPOLY_FILL = 0x1,        // write the value
    VIDPOLY_MIRRORED = 0x4,    // columns mirrored within the clip
    VIDPOLY_BOTTOM_UP = 0x8,   // the buffer's rows run from the clip's bottom
    VIDPOLY_TRANSLUCENT = 0x10 // write the value with alpha 0x4F or-ed in
};

class CVidPoly {
public:
    struct Edge {
        Edge* next;
        int x;
        int topY;
        int direction;
        int step;
        int error;
        int errorIncrement;
        int dy;
        int rowsLeft;
    };
    using SpanOperation = void (CVidPoly::*)(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip);

    CVidPoly();

    void SetPoints(const CVidPolyPoint* points, int count);
    void SetSpanOperation(uint32_t flags);

    // Pixel (0, 0) of the buffer is the clip's top-left corner (bottom-left
    // with VIDPOLY_BOTTOM_UP). False when nothing can be filled.
    bool FillPolygon(uint32_t* pixels, int pitchBytes, const CRect& clip, uint32_t value, uint32_t flags,
                     CPoint offset);
    // Faster form for polygons monotone in y (see GetPolygonMonotony).
    bool FillMonotone(uint32_t* pixels, int pitchBytes, const CRect& clip, uint32_t value, uint32_t flags,
                      CPoint offset);

    void FillSpan(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip);
    void FillSpanMirrored(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip);
    void FillTranslucentSpan(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip);
    void FillTranslucentSpanMirrored(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip);
    void HalveAlphaSpan(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip);
    void HalveAlphaSpanMirrored(uint32_t* row, int x0, int x1, uint32_t value, const CRect& clip);

    const CVidPolyPoint* m_pPoints;
    int m_nCount;
    Edge* m_pEdgeTable;
    Edge* m_pActiveEdges;
    SpanOperation m_pSpanOperation;
};

bool IsPointInPolygon(const CPoint* points, int count, CPoint point);
void GetPolygonMonotony(const CPoint* points, int count, int& monotoneBoth, int& monotoneY);
// Whether one triangle fan from the first point fills the polygon exactly:
// it is convex (every turn the same way, going round once). Fewer than
// three points or a flat polygon have nothing to fill and answer false.
bool IsPolygonSimple(const CPoint* points, int count);
bool IsWithinArc(CPoint vector, int arcWidthDegrees, CPoint direction);
