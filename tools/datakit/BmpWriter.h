#pragma once
// Windows bitmaps: 4 and 8 bits with a palette, 24 and 32 bits direct, and
// 8 bits run-length compressed (the run stream is given as it is stored).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct BmpImage {
    int width = 0;
    int height = 0;
    int bits = 8;                   // 4, 8, 24 or 32
    std::vector<uint32_t> palette;  // 0x00RRGGBB per entry (4 and 8 bits)
    uint32_t colorsUsed = 0;        // the header field as written
    // Rows top to bottom: one index per pixel for 4 and 8 bits, 3 or 4 bytes
    // per pixel (blue, green, red[, extra]) for 24 and 32 bits.
    std::vector<uint8_t> pixels;
};

std::string WriteBmp(const BmpImage& image);

// Every pixel index 1 of an all-grey (0x808080) palette: open ground in a
// search map, a plain light or height map.
std::string WriteUniformBmp(int width, int height, int bits);

// Compression 1: `stream` holds the (count, value) pairs and escapes as the
// file stores them, bottom row first.
std::string WriteBmpRle8(int width, int height, const std::vector<uint32_t>& palette,
                         const std::vector<uint8_t>& stream);

} // namespace datakit
