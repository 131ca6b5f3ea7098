// Seeds of the image readers: bitmaps, cell animations, mosaics, paletted
// pictures, PNG, texture pages and tile sets.

#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/PltWriter.h"
#include "tools/datakit/PngWriter.h"
#include "tools/datakit/PvrzWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds BitmapSeeds()
{
    datakit::BmpImage eight;
    eight.width = 3;
    eight.height = 2;
    eight.palette = {0x000000, 0xFF0000, 0x00FF00};
    eight.pixels = {0, 1, 2, 2, 1, 0};
    datakit::BmpImage four = eight;
    four.bits = 4;
    datakit::BmpImage wide;
    wide.width = 2;
    wide.height = 2;
    wide.bits = 24;
    wide.pixels = std::vector<uint8_t>(12, 0x7F);
    datakit::BmpImage alpha = wide;
    alpha.bits = 32;
    alpha.pixels = std::vector<uint8_t>(16, 0x80);
    // Run-length coded: a run, an absolute run, end of line, end of image.
    const std::vector<uint8_t> stream = {3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 2, 2, 0, 1};
    return {datakit::WriteBmp(eight), datakit::WriteBmp(four), datakit::WriteBmp(wide), datakit::WriteBmp(alpha),
            datakit::WriteBmpRle8(4, 2, {0x000000, 0x112233, 0x445566}, stream)};
}

Seeds CellSeeds()
{
    datakit::CevV1 v1;
    v1.rleColor = 5;
    v1.palette = {0x112233, 0x445566};
    v1.frames = {{2, 1, 1, 0, true, "\1\2"}, {3, 1, -1, 2, false, "\5\1\7"}};
    v1.cycles = {{1, 0, 0xFFFF}, {}, {0}};
    datakit::CevV2 v2;
    v2.frames = {{4, 4, 2, 2, 0, 1}, {8, 4, 0, 0, 1, 2}};
    v2.cycles = {{2, 0}, {1, 1}};
    v2.blocks = {{0, 0, 0, 4, 4, 0, 0}, {1, 4, 0, 4, 4, 0, 0}, {1, 0, 4, 4, 4, 4, 0}};
    Seeds seeds{datakit::WriteCevV1(v1), datakit::WriteCevV2(v2)};
    // Compressed 3 x 1 frames at the end of the file: a run that passes the
    // frame's end, a run cut after its colour, and one cut before its count.
    for (const std::string& runs : {std::string("\x02\x00\x05", 3), std::string("\x02\x00", 2), std::string("\x02", 1)}) {
        datakit::CevV1 damaged;
        damaged.frames = {{3, 1, 0, 0, false, runs}};
        damaged.cycles = {{0}};
        seeds.push_back(datakit::WriteCevV1(damaged));
    }
    return seeds;
}

Seeds MosaicSeeds()
{
    datakit::MosV1 v1;
    v1.width = 3;
    v1.height = 3;
    v1.columns = 2;
    v1.rows = 2;
    v1.blockSize = 2;
    v1.palettes = {{0x00FF00, 0x102030}, {0x00FF00, 0x405060}, {0x000000, 0x708090}, {0x111111, 0xA0B0C0}};
    v1.pixels = {{0, 1, 1, 0}, {0, 1}, {1, 0}, {1}};
    datakit::MosV2 v2;
    v2.width = 8;
    v2.height = 4;
    v2.blocks = {{0, 0, 0, 4, 4, 0, 0}, {2, 0, 0, 4, 4, 4, 0}};
    return {datakit::WriteMosV1(v1), datakit::WriteMosV2(v2)};
}

Seeds PltSeeds()
{
    return {datakit::WritePlt(2, 2, {{0, 1}, {10, 2}, {200, 3}, {255, 6}}), datakit::WritePlt(1, 1, {{0, 0}})};
}

Seeds PngSeeds()
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4 * 4; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), 0x40, uint8_t(i < 8 ? 255 : 128)});
    // The data chunk's length (at 33) claims 2 GB: found by the fuzzer.
    std::string liar = datakit::WritePng(4, 4, 6, rgba);
    liar[33] = '\x7E', liar[34] = '\x9E', liar[35] = '\0', liar[36] = 'M';
    // Found by the fuzzer: an empty data chunk first.
    const std::string plain = datakit::WritePng(4, 4, 6, rgba);
    const std::string emptyFirst = plain.substr(0, 33) + std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12) + plain.substr(33);
    return {plain, datakit::WritePng(2, 3, 2, std::vector<uint8_t>(18, 0x55)), liar, emptyFirst};
}

Seeds PvrSeeds()
{
    return {datakit::WritePvrz({2, 8, 8, "", std::string(32, 'x')}), datakit::WritePvrz({1, 8, 4, "meta", std::string(32, 'x')}),
            datakit::WritePvrz({0, 16, 8, "", std::string(32, '\x5A')}), datakit::WritePvr({3, 8, 8, "", std::string(32, 'q')})};
}

Seeds TileSetSeeds()
{
    datakit::TisTile tile;
    tile.palette = {0xFF000000, 0x00FF0000, 0x00112233};
    tile.pixels = std::vector<uint8_t>(64 * 64, 1);
    return {datakit::WriteTisTiles({tile, {}}), datakit::WriteTisPages({{3, 0, 0}, {-1, 0, 0}, {12, 64, 0}})};
}

} // namespace fuzzseeds
