/*
 * Writes tile sets as a common header followed by either complete paletted tiles or references
 * into pages, with the tile size in the header telling the two forms apart.
 */
#include "tools/datakit/TisWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

void Header(ByteWriter& w, size_t count, uint32_t tileSize)
{
    w.Bytes("TIS ");
    w.Bytes("V1  ");
    w.U32(uint32_t(count));
    w.U32(tileSize);
    w.U32(24);
    w.U32(64);
}

} // namespace

TisTile SolidTile(uint32_t rgb)
{
    TisTile tile;
    // Every pixel is index 0, so only the first palette entry shows.
    tile.palette.assign(256, 0);
    tile.palette[0] = rgb;
    tile.pixels.assign(64 * 64, 0);
    return tile;
}

std::string WriteTisTiles(const std::vector<TisTile>& tiles)
{
    ByteWriter w;
    Header(w, tiles.size(), 5120);
    for (const TisTile& t : tiles) {
        for (size_t i = 0; i < 256; ++i) {
            // Missing entries become 0 and surplus ones are dropped, here and for the pixels, so
            // each tile fills exactly 256 * 4 + 4096 = 5120 bytes, as the header states.
            uint32_t c = i < t.palette.size() ? t.palette[i] : 0;
            // Lowest byte first, so 0x00112233 is stored as 33 22 11 00.
            w.U8(uint8_t(c));
            w.U8(uint8_t(c >> 8));
            w.U8(uint8_t(c >> 16));
            w.U8(uint8_t(c >> 24));
        }
        for (size_t i = 0; i < 4096; ++i)
            w.U8(i < t.pixels.size() ? t.pixels[i] : 0);
    }
    return w.Str();
}

std::string WriteTisPages(const std::vector<TisPageRef>& tiles)
{
    ByteWriter w;
    Header(w, tiles.size(), 12);
    for (const TisPageRef& t : tiles) {
        w.I32(t.page);
        w.U32(t.x);
        w.U32(t.y);
    }
    return w.Str();
}

} // namespace datakit
