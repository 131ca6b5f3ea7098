#pragma once
// Small pictures drawn on the processor the way the graphics library fills
// triangles (pixel centres, top and left edges owned, colours interpolated
// per corner, source-alpha blending), kept in one texture and drawn from it
// as a single quad. A software rasteriser pays per triangle: a marker ring
// or a health bar made of dozens of tiny ones costs far more than one quad
// of the same pixels.

#include "pellix/video/VidTypes.h"

#include <cstdint>
#include <vector>

class VidSoftCanvas {
public:
    // Pixels [left, left + width) x [top, top + height), clear.
    VidSoftCanvas(int left, int top, int width, int height);

    // Blends a triangle with whole-pixel corners; colours as DrawColor takes
    // them (red in the low byte).
    void Triangle(const VidPoint (&corners)[3], const uint32_t (&colors)[3]);
    // Starts every pixel at this colour with no coverage (alpha 0).
    void Clear(uint32_t color);

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixel as DrawColor would take it.
    uint32_t At(int x, int y) const;

private:
    int m_left, m_top, m_width, m_height;
    std::vector<float> m_rgba;
};

// Whether the current projection puts one unit on one drawable pixel with
// whole-pixel offsets, so that a picture drawn here 1:1 lands pixel for
// pixel where its triangles would.
bool DrawUnitsArePixels();

struct VidAtlasEntry {
    int u = 0, v = 0;
    int left = 0, top = 0; // of the picture, relative to the point it is drawn at
    int width = 0, height = 0;
};

// The picture kept under `key`, or null.
const VidAtlasEntry* VidAtlasFind(uint64_t key);
// Whether an earlier picture found no room: callers then skip drawing new
// ones on the processor.
bool VidAtlasIsFull();
// Keeps the canvas under `key`; null when the texture or the table is full.
const VidAtlasEntry* VidAtlasAdd(uint64_t key, const VidSoftCanvas& canvas);
// Queues the picture as one quad, its canvas origin at `at` in the current
// projection, each texel times `color`. False (nothing queued) when a
// corner would leave the vertex range.
bool VidAtlasQuad(const VidAtlasEntry& entry, VidPoint at, uint32_t color);
