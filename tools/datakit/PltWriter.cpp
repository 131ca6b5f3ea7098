/*
 * Writes a 24-byte header and then the pixel pairs exactly as given, so a 2 x 1 image comes to 28
 * bytes.
 */
#include "tools/datakit/PltWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WritePlt(uint32_t width, uint32_t height,
                     const std::vector<std::pair<uint8_t, uint8_t>>& pixels)
{
    ByteWriter w;
    w.Bytes("PLT ");
    w.Bytes("V1  ");
    w.U32(0);
    w.U32(0);
    w.U32(width);
    w.U32(height);
    for (const auto& [intensity, range] : pixels) {
        w.U8(intensity);
        w.U8(range);
    }
    return w.Str();
}

} // namespace datakit
