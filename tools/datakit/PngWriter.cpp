/*
 * Builds a PNG in memory. WritePng first lays out the rows with their filter bytes, then
 * compresses them as one stream, and last wraps header, data and end marker with Chunk, which
 * relies on BigU32 for its length and checksum.
 */
#include "tools/datakit/PngWriter.h"

#include <zlib.h>

namespace datakit {

namespace {

// PNG stores integers high byte first, so the shift runs from 24 down to 0.
void BigU32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(v >> shift));
}

void Chunk(std::string& out, const char* type, const std::string& body)
{
    BigU32(out, uint32_t(body.size()));
    // The checksum covers the type and the body but not the length, hence the joined string.
    const std::string typed = std::string(type, 4) + body;
    out += typed;
    BigU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

} // namespace

std::string WritePng(uint32_t width, uint32_t height, int colorType, const std::vector<uint8_t>& pixels)
{
    const size_t bytesPerPixel = colorType == 6 ? 4 : 3;
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter: none
        for (size_t x = 0; x < width * bytesPerPixel; ++x) {
            // Pixels beyond the end of a short vector are written as zero.
            const size_t at = size_t(y) * width * bytesPerPixel + x;
            raw.push_back(char(at < pixels.size() ? pixels[at] : 0));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    // compressBound gave only an upper limit; compress2 has since replaced it with the real size.
    packed.resize(packedSize);

    std::string header;
    BigU32(header, width);
    BigU32(header, height);
    header += char(8);
    header += char(colorType);
    header += std::string(3, '\0');  // compression, filter, interlace
    std::string out = "\x89PNG\r\n\x1a\n";
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return out;
}

} // namespace datakit
