#pragma once
// Cell animations "CEV ": version 1 (paletted frames, plain or run-length
// compressed) and version 2 (frames assembled from texture-page blocks).
// WrapCompressed (Compressed.h) gives the compressed container of either.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct CevV1Frame {
    uint16_t width = 0, height = 0;
    int16_t centerX = 0, centerY = 0;
    bool plain = true;        // bit 31 of the data word
    std::string data;         // the frame's bytes as stored
};

struct CevV1 {
    uint8_t rleColor = 0;
    std::vector<uint32_t> palette;           // 256 entries written (missing ones 0)
    std::vector<CevV1Frame> frames;
    // Each cycle: the frame numbers in it (0xFFFF for no frame).
    std::vector<std::vector<uint16_t>> cycles;
};

std::string WriteCevV1(const CevV1& cev);
// A version 1 animation of `cycles` cycles, each showing the same `frames`
// square frames of `size` pixels in order, every pixel palette entry `fill`
// (the palette all black).
std::string WriteSolidCevV1(int cycles, int frames, int size, uint8_t fill);

struct CevV2Frame {
    uint16_t width = 0, height = 0;
    int16_t centerX = 0, centerY = 0;
    int16_t firstBlock = 0, blockCount = 0;
};

struct CevV2Cycle {
    uint16_t frameCount = 0, firstFrame = 0;
};

struct CevV2Block {
    uint32_t page = 0, sourceX = 0, sourceY = 0, width = 0, height = 0, targetX = 0, targetY = 0;
};

struct CevV2 {
    std::vector<CevV2Frame> frames;
    std::vector<CevV2Cycle> cycles;
    std::vector<CevV2Block> blocks;
};

std::string WriteCevV2(const CevV2& cev);

// Helper shared with the mosaic writer: one data block record (28 bytes).
void AppendBlock(std::string& out, const CevV2Block& block);

} // namespace datakit
