#pragma once
// Geometric drawing: clipped lines, frames, indexed triangles, bands, arcs
// and ellipse markers. The CVidDisplay members of this family are declared
// in CVidDisplay.h; these are the free helpers.

#include "pellix/video/VidTypes.h"

#include <cstdint>

struct VidPointF {
    float x = 0.0f;
    float y = 0.0f;
};

// Outcode clipping, endpoints moved in place; false when the line misses.
bool ClipLineToRect(int& x1, int& y1, int& x2, int& y2, const VidRect& clip);
// A one-pixel frame in drawable pixels.
bool DrawRectFrame(const VidRect& rectangle, uint32_t color);
// Triangles by index (at most 512 indices), coloured per point when given.
void DrawIndexedTriangles(const uint32_t* colors, const VidPoint* points, const uint16_t* indices, int indexCount,
                          VidPoint offset);
// A band from p to q reaching `offset` outwards and inwards at each end:
// edges in the edge colour, the middle in the middle colour.
void DrawBandSegment(VidPointF p, VidPointF q, VidPointF offsetP, VidPointF offsetQ, uint32_t edgeColor,
                     uint32_t middleColor, float width);
void DrawWideLine(float x1, float y1, float x2, float y2, float width, uint32_t edgeColor, uint32_t middleColor);
// Arc step in degrees for a closed arc or by the mean radius.
int VidArcStep(bool closed, int rx, int ry);
void VidDrawArc(int startAngle, int endAngle, VidPoint center, uint32_t color, bool closed, int phase, int rx, int ry,
                float width);
// Takes the triangles of a band as whole-pixel corners with their colours.
class VidTriangleSink {
public:
    virtual void operator()(const VidPoint (&corners)[3], const uint32_t (&colors)[3]) const = 0;

protected:
    ~VidTriangleSink() = default;
};
// The triangles DrawEllipse's band is made of, around (cx, cy) in drawable
// pixels, as VidDrawArc queues them for a whole turn.
void VidEllipseTriangles(float cx, float cy, float rx, float ry, uint32_t color, float width,
                         const VidTriangleSink& sink);
// A 2.5-pixel band round the ellipse: one quad from the ring cache where it
// can, else the band itself.
void DrawEllipse(VidPoint center, int rx, int ry, uint32_t color);
void DrawPulsingArcs(VidPoint center, int rx, int ry, uint32_t color);
