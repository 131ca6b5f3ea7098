#pragma once
// PVRTC page data: 8-byte blocks (modulation word, colour word) placed in
// the Morton order the format uses. Blocks are given row by row.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datakit {

struct PvrtcBlock {
    uint32_t modulation = 0;   // 2 bits per pixel (4 bpp) or 1 bit (2 bpp plain)
    uint16_t colorA = 0;       // bits 0-15 of the colour word (bit 0: mode)
    uint16_t colorB = 0;       // bits 16-31
};

// Opaque colours: A has 5-bit red and green and 4-bit blue, B 5 bits each.
uint16_t PvrtcOpaqueA(int r5, int g5, int b4, bool mode = false);
uint16_t PvrtcOpaqueB(int r5, int g5, int b5);
// Translucent colours: 3-bit alpha; A: 4-bit red, green, 3-bit blue; B: 4 bits each.
uint16_t PvrtcTranslucentA(int a3, int r4, int g4, int b3, bool mode = false);
uint16_t PvrtcTranslucentB(int a3, int r4, int g4, int b4);

// The page data of blocksX x blocksY blocks (powers of two), `blocks` in
// row-major order.
std::string WritePvrtc(int blocksX, int blocksY, const std::vector<PvrtcBlock>& blocks);

// The page data of a 4 bpp page (width and height powers of two, at least
// 8) whose blocks all hold colours A and B (4 bpp standard mode), so every
// texel decodes exactly to what `pick` (x, y) chooses: 0 = A, 1 = 5/8 A +
// 3/8 B, 2 = 3/8 A + 5/8 B, 3 = B.
std::string WritePvrtcTwoColors(int width, int height, uint16_t colorA, uint16_t colorB,
                                const std::function<int(int x, int y)>& pick);

} // namespace datakit
