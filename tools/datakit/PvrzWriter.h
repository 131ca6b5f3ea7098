#pragma once
// Compressed texture pages: u32 uncompressed size, then zlib data of a
// version-3 PVR texture (52-byte header, metadata, image data).

#include <cstdint>
#include <string>

namespace datakit {

struct PvrTexture {
    uint32_t pixelFormat = 0;   // 0-3: the four PVRTC formats
    uint32_t width = 0, height = 0;
    std::string metadata;
    std::string image;
};

std::string WritePvr(const PvrTexture& texture);   // the uncompressed texture
std::string WritePvrz(const PvrTexture& texture);

} // namespace datakit
