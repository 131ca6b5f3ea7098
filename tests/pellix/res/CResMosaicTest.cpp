/*
 * Checks how CResMosaic turns MOS data into an image. A version 1 mosaic is painted block by block
 * through its palettes and uploaded as one texture during ParseBytes, which FakeTextures records;
 * a version 2 mosaic only keeps its size and block table. The remaining tests patch fields of good
 * images and expect a refusal that names the fault, including one for pictures too large to be
 * painted.
 */
#include "pellix/res/CResMosaic.h"
#include "tests/pellix/res/Bytes.h"
#include "tests/pellix/res/FakeTextures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"
#include "tools/datakit/Compressed.h"
#include "tools/datakit/MosWriter.h"

#include <gtest/gtest.h>

namespace {

// 3 x 3 image of 2 x 2 blocks: block 0 full, blocks 1 and 2 clipped, 3 one pixel.
datakit::MosV1 Sample(uint32_t entry0OfBlock0)
{
    datakit::MosV1 mos;
    mos.width = 3;
    mos.height = 3;
    mos.columns = 2;
    mos.rows = 2;
    mos.blockSize = 2;
    // Index 0 differs per block: the caller's colour, exact green, black and a grey. Index 1 is a
    // distinct colour in each, so a pixel painted through the wrong block's palette is noticed.
    mos.palettes = {{entry0OfBlock0, 0x102030}, {0x00FF00, 0x405060}, {0x000000, 0x708090}, {0x111111, 0xA0B0C0}};
    // Rows of 2 and then 1 pixels come from the clipping. In the finished image, block 1 supplies
    // pixels 2 and 5, block 2 supplies 6 and 7, and block 3 supplies 8.
    mos.pixels = {{0, 1, 1, 0}, {0, 1}, {1, 0}, {1}};
    return mos;
}

} // namespace

TEST(CResMosaicTest, GreenKeyMakesIndexZeroTransparent)
{
    FakeTextures textures;
    // 0x00FE00 is one step away from the key green and must stay opaque, so only an exact match
    // counts as transparent.
    for (uint32_t entry0 : {0x00FF00u, 0x00FE00u}) {
        auto data = Bytes(datakit::WriteMosV1(Sample(entry0)));
        CResMosaic mos;
        ASSERT_TRUE(mos.ParseBytes(data.data(), data.size()));
        EXPECT_EQ(mos.GetWidth(), 3);
        EXPECT_NE(mos.m_nTexture, 0);
        ASSERT_EQ(textures.lastPixels.size(), 9u);
        const auto& px = textures.lastPixels;
        // Red in the low byte (the default channel shifts), alpha on top.
        const uint32_t opaque0 = 0xFF000000u | (entry0 >> 16 & 0xFF) | (entry0 & 0xFF00) | (entry0 & 0xFF) << 16;
        EXPECT_EQ(px[0], entry0 == 0x00FF00u ? 0u : opaque0);
        EXPECT_EQ(px[1], 0xFF302010u);
        EXPECT_EQ(px[2], 0u);                  // block 1 (green key), index 0
        EXPECT_EQ(px[5], 0xFF605040u);         // block 1, index 1
        EXPECT_EQ(px[6], 0xFF908070u);         // block 2, index 1
        EXPECT_EQ(px[7], 0xFF000000u);         // black entry 0 is not the key
        EXPECT_EQ(px[8], 0xFFC0B0A0u);
        // Released inside the loop because both rounds share one FakeTextures; a texture left over
        // from the first would still be counted as live in the second.
        mos.ReleaseParsedData();
        EXPECT_TRUE(textures.live.empty());
    }
}

TEST(CResMosaicTest, VersionTwoKeepsBlockTableAndCompressedFormMatches)
{
    datakit::MosV2 v2;
    v2.width = 300;
    v2.height = 200;
    // Blocks 256 and 44 wide stand side by side and make up the width of 300, so the second has
    // target x 256.
    v2.blocks = {{3, 0, 0, 256, 200, 0, 0}, {4, 0, 0, 44, 200, 256, 0}};
    const std::string plain = datakit::WriteMosV2(v2);
    for (const std::string& form : {plain, datakit::WrapCompressed(plain)}) {
        auto data = Bytes(form);
        CResMosaic mos;
        ASSERT_TRUE(mos.ParseBytes(data.data(), data.size()));
        EXPECT_TRUE(mos.IsVersion2());
        EXPECT_EQ(mos.GetWidth(), 300);
        EXPECT_EQ(mos.GetHeight(), 200);
        // Version 2 parsing uploads nothing: its picture lies in the pages that the blocks name.
        EXPECT_EQ(mos.m_nTexture, 0);
        ASSERT_EQ(mos.GetBlockCount(), 2);
        EXPECT_EQ(mos.GetDataBlock(1)->nTargetX, 256u);
        EXPECT_EQ(mos.GetDataBlock(2), nullptr);
    }
}

TEST(CResMosaicTest, RejectsLayoutsOutsideTheData)
{
    // Writes the low bytes of v, lowest first, into a copy. Width and height take 2 bytes, the
    // other fields 4. Read that way, 0x20203356 spells "V3  " and 0x20564543 spells "CEV ".
    auto patch = [](std::string s, size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s[at + i] = char(v >> (8 * i));
        return s;
    };
    const std::string v1 = datakit::WriteMosV1(Sample(0));
    datakit::MosV2 v2;
    v2.blocks = {{}};
    const std::string v2s = datakit::WriteMosV2(v2);
    struct Case {
        const char* what;
        std::string data;
        const char* fault;
    };
    // Block sizes are tried on both sides of what fits. Two blocks of 2 reach 4 and cannot cover a
    // width of 5, while with blocks of 3 the second column would start at 3, already the edge of a
    // 3-pixel image. For 0x80000000, two columns come to 2^32, which is 0 in 32-bit arithmetic.
    // The offset patched at 24 + 4 * 1024 + 4 belongs to the second block, since the offsets
    // follow the header and four palettes.
    const Case cases[] = {
        {"palette offset", patch(v1, 20, uint32_t(v1.size()), 4), "blocks of 2 do not fit 3 x 3"},
        {"block size 0", patch(v1, 16, 0, 4), "2x2 blocks of 0 do not fit"},
        {"blocks do not cover the width", patch(v1, 8, 5, 2), "2x2 blocks of 2 do not fit 5 x 3"},
        {"block pixel offset", patch(v1, 24 + 4 * 1024 + 4, 1000, 4), "block (1, 0) pixels past the end"},
        {"pixels cut", v1.substr(0, v1.size() - 1), "block (1, 1) pixels past the end"},
        // A block larger than any image a mosaic can describe, and blocks
        // whose second column or row starts past the image's edge.
        {"huge block size", patch(v1, 16, 0x80000000u, 4), "2x2 blocks of 2147483648 do not lay out 3 x 3"},
        {"block size past the sides", patch(v1, 16, 3, 4), "2x2 blocks of 3 do not lay out 3 x 3"},
        {"columns past the width", patch(v1, 8, 2, 2), "2x2 blocks of 2 do not lay out 2 x 3"},
        {"rows past the height", patch(v1, 10, 1, 2), "2x2 blocks of 2 do not lay out 3 x 1"},
        {"short header", v1.substr(0, 20), "header cut short (20 bytes)"},
        {"v2 block table", patch(v2s, 16, 2, 4), "2 data blocks past the end"},
        {"v2 short header", v2s.substr(0, 20), "header cut short (20 bytes)"},
        {"version 3", patch(v1, 4, 0x20203356, 4), "unknown version \"V3  \""},
        {"another file", patch(v1, 0, 0x20564543, 4), "no \"MOS \" signature"},
        {"container", patch(datakit::WrapCompressed(v1), 8, 3, 4), "bad compressed container"},
        // More than zlib can make of the bytes present: never allocated.
        {"container stating 100 MB", patch(datakit::WrapCompressed(v1), 8, 100u << 20, 4),
         "bad compressed container"},
    };
    for (const Case& k : cases) {
        auto data = Bytes(k.data);
        CResMosaic mos;
        mos.m_pName = "DAMAGED";
        mos.m_nType = 1004;
        LogCapture log;
        EXPECT_FALSE(mos.ParseBytes(data.data(), data.size())) << k.what;
        // A refused mosaic must not keep the width it read from the header.
        EXPECT_EQ(mos.GetWidth(), 0) << k.what;
        EXPECT_TRUE(LoggedOneLine(log, {"MOS: DAMAGED.mos refused: ", k.fault})) << k.what;
    }
}

TEST(CResMosaicTest, ImagesOverTheBudgetAreRefusedEvenWhenBlocksShareTheirPixels)
{
    // 17 x 16 blocks of 512 pixels square, all reading one block of pixel
    // data: half a megabyte of file for an 8704 x 8192 picture (285 MB).
    datakit::MosV1 mos;
    mos.width = 17 * 512;
    mos.height = 16 * 512;
    mos.columns = 17;
    mos.rows = 16;
    mos.blockSize = 512;
    mos.pixels = {std::vector<uint8_t>(512 * 512, 1)};
    // Sharing keeps the file small and valid in itself, so the size of the finished picture is the
    // only thing left to refuse.
    mos.sharedPixels = true;
    auto data = Bytes(datakit::WriteMosV1(mos));
    FakeTextures textures;
    CResMosaic huge;
    huge.m_pName = "HUGEMOS";
    huge.m_nType = 1004;
    LogCapture log;
    EXPECT_FALSE(huge.ParseBytes(data.data(), data.size()));
    EXPECT_TRUE(log.Contains("MOS: HUGEMOS.mos refused: image of 8704 x 8192 is over the image budget"));

    // The same sharing inside the budget still reads.
    mos.width = mos.height = 4 * 512;
    // 2048 x 2048 at 4 bytes a pixel is 16 MB. The second parse shows that the budget, not the
    // shared pixel data, caused the refusal above.
    mos.columns = mos.rows = 4;
    auto fits = Bytes(datakit::WriteMosV1(mos));
    CResMosaic shared;
    EXPECT_TRUE(shared.ParseBytes(fits.data(), fits.size()));
}
