/*
 * Writes both mosaic versions from plain structures, starting with a 24-byte header. Version 1
 * continues with palettes, an offset table and pixel data, and version 2 with its block records.
 */
#include "tools/datakit/MosWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WriteMosV1(const MosV1& mos)
{
    const size_t blocks = size_t(mos.columns) * mos.rows;
    ByteWriter w;
    w.Bytes("MOS ");
    w.Bytes("V1  ");
    w.U16(mos.width);
    w.U16(mos.height);
    w.U16(mos.columns);
    w.U16(mos.rows);
    w.U32(mos.blockSize);
    w.U32(24);
    for (size_t b = 0; b < blocks; ++b)
        for (size_t i = 0; i < 256; ++i) {
            // Missing palettes or entries become 0, so the table keeps 1024 bytes per block.
            uint32_t c = b < mos.palettes.size() && i < mos.palettes[b].size() ? mos.palettes[b][i] : 0;
            // Lowest byte first: 0x00FF8000 is stored as 00 80 FF 00.
            w.U8(uint8_t(c));
            w.U8(uint8_t(c >> 8));
            w.U8(uint8_t(c >> 16));
            w.U8(0);
        }
    uint32_t offset = 0;
    for (size_t b = 0; b < blocks; ++b) {
        // Offsets count from the start of the pixel data: three blocks of 4096 bytes get 0, 4096
        // and 8192.
        w.U32(mos.sharedPixels ? 0 : offset);
        offset += uint32_t(b < mos.pixels.size() ? mos.pixels[b].size() : 0);
    }
    for (size_t b = 0; b < blocks && b < mos.pixels.size(); ++b)
        w.Bytes(std::string(mos.pixels[b].begin(), mos.pixels[b].end()));
    return w.Str();
}

std::string WriteMosV2(const MosV2& mos)
{
    ByteWriter w;
    w.Bytes("MOS ");
    w.Bytes("V2  ");
    w.U32(mos.width);
    w.U32(mos.height);
    w.U32(uint32_t(mos.blocks.size()));
    w.U32(24);
    std::string out = w.Str();
    for (const CevV2Block& b : mos.blocks)
        AppendBlock(out, b);
    return out;
}

} // namespace datakit
