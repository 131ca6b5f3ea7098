#pragma once
// Writes PNG images: signature, header, one zlib-compressed data chunk and
// the end chunk, each chunk with its checksum.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// colorType 6 (RGBA, 4 bytes a pixel) or 2 (RGB, 3 bytes), 8 bits a
// channel; rows unfiltered. `pixels` holds width x height pixels.
std::string WritePng(uint32_t width, uint32_t height, int colorType, const std::vector<uint8_t>& pixels);

} // namespace datakit
