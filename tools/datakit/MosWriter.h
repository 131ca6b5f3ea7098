#pragma once
// Mosaics "MOS ": version 1 (square paletted blocks) and version 2 (blocks
// of texture pages). WrapCompressed (Compressed.h) gives the container.

#include "tools/datakit/CevWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct MosV1 {
    uint16_t width = 0, height = 0;
    uint16_t columns = 0, rows = 0;
    uint32_t blockSize = 64;
    // Per block (row-major, columns x rows): 256 colours 0x00RRGGBB (missing
    // entries 0) and the block's pixel indexes, rows top to bottom.
    std::vector<std::vector<uint32_t>> palettes;
    std::vector<std::vector<uint8_t>> pixels;
    // Every block reads its pixels from the start of the pixel data (the
    // first entry of `pixels`), as damaged or hostile files may.
    bool sharedPixels = false;
};

std::string WriteMosV1(const MosV1& mos);

struct MosV2 {
    uint32_t width = 0, height = 0;
    std::vector<CevV2Block> blocks;
};

std::string WriteMosV2(const MosV2& mos);

} // namespace datakit
