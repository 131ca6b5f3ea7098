#pragma once
// Tile sets "TIS ": full paletted tiles (5120 bytes) or page references
// (12 bytes: page number, source x, source y).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct TisTile {
    std::vector<uint32_t> palette;  // 256 entries 0xAARRGGBB, AA the reserved byte (missing ones 0)
    std::vector<uint8_t> pixels;    // 64 x 64 indexes (missing ones 0)
};

std::string WriteTisTiles(const std::vector<TisTile>& tiles);
// A tile of one colour (0xRRGGBB).
TisTile SolidTile(uint32_t rgb);

struct TisPageRef {
    int32_t page = -1;
    uint32_t x = 0, y = 0;
};

std::string WriteTisPages(const std::vector<TisPageRef>& tiles);

} // namespace datakit
