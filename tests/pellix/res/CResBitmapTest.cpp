#include "pellix/res/CResBitmap.h"
#include "tests/pellix/res/Bytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>

namespace {

datakit::BmpImage Image(int width, int height, int bits)
{
    datakit::BmpImage img;
    img.width = width;
    img.height = height;
    img.bits = bits;
    const int bpp = bits <= 8 ? 1 : bits / 8;
    img.pixels.assign(size_t(width) * height * bpp, 0);
    return img;
}

} // namespace

TEST(CResBitmapTest, FourBitRowsAndTopLeftOrigin)
{
    auto img = Image(9, 3, 4);
    img.palette = {0x000000, 0x112233, 0x445566, 0x778899, 0xAABBCC};
    img.colorsUsed = 5;
    img.pixels[0] = 3;              // top-left: the last row in the file
    img.pixels[8] = 4;              // top-right, ninth column
    img.pixels[2 * 9 + 1] = 2;      // bottom row, second column
    auto data = Bytes(datakit::WriteBmp(img));
    CResBitmap bmp;
    ASSERT_TRUE(bmp.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(bmp.GetRowWords(), 2);
    EXPECT_EQ(bmp.GetBitCount(), 4);
    EXPECT_EQ(bmp.GetColorCount(), 5);
    // The top row is the last in the file; its first byte holds x=0 high.
    const uint8_t* lastFileRow = bmp.GetPixels() + 2 * 8;
    EXPECT_EQ(lastFileRow[0] >> 4, 3);
    EXPECT_EQ(bmp.GetPixelIndex(0, 0), 3);
    EXPECT_EQ(bmp.GetPixelIndex(8, 0), 4);
    EXPECT_EQ(bmp.GetPixelIndex(1, 2), 2);
    EXPECT_EQ(bmp.GetPixelIndex(9, 0), 0);     // outside
    EXPECT_EQ(bmp.GetPixelIndex(0, -1), 0);
    CResBitmapColor c;
    ASSERT_TRUE(bmp.GetPixelColor(8, 0, c));
    EXPECT_EQ(c.rgbRed, 0xAA);
    EXPECT_EQ(c.rgbGreen, 0xBB);
    EXPECT_EQ(c.rgbBlue, 0xCC);
    EXPECT_FALSE(bmp.GetPixelColor(9, 0, c));
}

TEST(CResBitmapTest, ColourCountAndRowLengthByDepth)
{
    struct Case {
        int bits, width;
        uint32_t used;
        int colors, words;
    };
    const Case cases[] = {
        {8, 5, 0, 256, 2}, {8, 4, 16, 16, 1}, {24, 5, 0, -1, 4}, {24, 4, 0, -1, 3}, {32, 3, 0, -1, 3},
    };
    for (const Case& k : cases) {
        auto img = Image(k.width, 2, k.bits);
        if (k.bits == 8)
            img.palette.assign(256, 0x010203);
        img.colorsUsed = k.used;
        auto data = Bytes(datakit::WriteBmp(img));
        CResBitmap bmp;
        ASSERT_TRUE(bmp.ParseBytes(data.data(), data.size())) << k.bits << " " << k.width;
        EXPECT_EQ(bmp.GetColorCount(), k.colors) << k.bits << " " << k.width;
        EXPECT_EQ(bmp.GetRowWords(), k.words) << k.bits << " " << k.width;
        EXPECT_EQ(bmp.GetPalette() != nullptr, k.bits == 8);
    }
}

TEST(CResBitmapTest, TwentyFourBitColourReadsFourBytesWithoutOverrun)
{
    auto img = Image(4, 1, 24);   // 12-byte row: no padding after the last pixel
    for (int i = 0; i < 12; ++i)
        img.pixels[i] = uint8_t(i + 1);
    auto data = Bytes(datakit::WriteBmp(img));
    CResBitmap bmp;
    ASSERT_TRUE(bmp.ParseBytes(data.data(), data.size()));
    CResBitmapColor c;
    ASSERT_TRUE(bmp.GetPixelColor(1, 0, c));
    EXPECT_EQ(c.rgbBlue, 4);
    EXPECT_EQ(c.rgbRed, 6);
    EXPECT_EQ(c.rgbReserved, 7);          // the next byte
    ASSERT_TRUE(bmp.GetPixelColor(3, 0, c));
    EXPECT_EQ(c.rgbRed, 12);
    EXPECT_EQ(c.rgbReserved, 0);          // past the data: not read
    EXPECT_EQ(bmp.GetPixelIndex(1, 0), 0);
}

// The four colours around a point are the pixels' own colours wherever
// they can be read: at every position of 4-, 8- and 24-bit images, the
// edges and beyond them, and an index past the palette.
TEST(CResBitmapTest, FourColoursAroundAPointAreThePixelsColoursOrTheFallbacks)
{
    for (int bits : {4, 8, 24}) {
        auto img = Image(5, 3, bits);
        if (bits <= 8) {
            img.palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
            img.colorsUsed = 4;
        }
        for (size_t i = 0; i < img.pixels.size(); ++i)
            img.pixels[i] = uint8_t(bits <= 8 ? i % 5 : i * 37 + 11);    // index 4 lies past the palette
        auto data = Bytes(datakit::WriteBmp(img));
        CResBitmap bmp;
        ASSERT_TRUE(bmp.ParseBytes(data.data(), data.size())) << bits;
        const auto colour = [&](int x, int y, uint32_t fallback) {
            CResBitmapColor c;
            return bmp.GetPixelColor(x, y, c) ? uint32_t(c.rgbRed) | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbBlue) << 16
                                             : fallback;
        };
        for (int y = -1; y <= 3; ++y)
            for (int x = -1; x <= 5; ++x) {
                uint32_t four[4];
                bmp.GetFourColors(x, y, 0xFFFFFF, four);
                const uint32_t first = colour(x, y, 0xFFFFFF);
                const uint32_t expected[4] = {first, colour(x + 1, y, first), colour(x, y + 1, first),
                                              colour(x + 1, y + 1, first)};
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(four[i], expected[i]) << bits << " bits at " << x << "," << y << " #" << i;
            }
    }
}

TEST(CResBitmapTest, RejectsBadHeadersWithOneLineNamingTheFault)
{
    struct Case {
        const char* what;
        int offset;
        uint32_t value;
        int bytes;
        bool cut;
        const char* fault;
    };
    const Case cases[] = {
        {"signature", 0, 'X', 1, false, "no bitmap header"},
        {"depth 16", 28, 16, 1, false, "16 bits per pixel is not a depth"},
        {"negative height", 25, 0xFF, 1, false, "bad size 3 x -"},
        {"pixels cut short", 0, 'B', 1, true, "pixels of 3 x 3 at"},
        // The colour count says how many palette entries callers may read.
        {"huge colour count", 46, 0xFFFFFFFFu, 4, false, "4294967295 colours for a 8-bit image"},
        {"colour count over the depth", 46, 257, 4, false, "257 colours for a 8-bit image"},
    };
    for (const Case& k : cases) {
        auto img = Image(3, 3, 8);
        img.palette.assign(4, 0);
        auto data = Bytes(datakit::WriteBmp(img));
        for (int i = 0; i < k.bytes; ++i)
            data[size_t(k.offset + i)] = uint8_t(k.value >> (8 * i));
        if (k.cut)
            data.pop_back();
        CResBitmap bmp;
        bmp.m_pName = "DAMAGED";
        bmp.m_nType = 1;
        LogCapture log;
        EXPECT_FALSE(bmp.ParseBytes(data.data(), data.size())) << k.what;
        EXPECT_EQ(bmp.GetBitCount(), -1) << k.what;
        EXPECT_EQ(bmp.GetPixels(), nullptr) << k.what;
        EXPECT_TRUE(LoggedOneLine(log, {"BMP: DAMAGED.bmp refused: ", k.fault})) << k.what;
    }
    // A whole palette of 256 colours is no damage.
    auto img = Image(3, 3, 8);
    img.palette.assign(256, 0);
    auto data = Bytes(datakit::WriteBmp(img));
    data[46] = 0;
    data[47] = 1;
    CResBitmap bmp;
    LogCapture log;
    ASSERT_TRUE(bmp.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(bmp.GetColorCount(), 256);
    EXPECT_TRUE(log.Lines().empty());
}

namespace {

const std::vector<uint32_t> kRlePalette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x404040};

// The decoded colour of (x, y from the top) as 0xRRGGBB, or ~0 outside.
uint32_t Decoded(const CResBitmap& bmp, int x, int yTop)
{
    int w = 0, h = 0;
    bmp.GetSize(w, h);
    const uint8_t* p = bmp.GetPixels() + (size_t(h - 1 - yTop) * w + x) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

} // namespace

TEST(CResBitmapTest, Rle8DecodesRunsAbsoluteRunsAndMoves)
{
    // Bottom row first: a run, an absolute run of 3 (padded), an absolute run
    // of 4; then a move right 1 and up 1; then a run and the end.
    const std::vector<uint8_t> stream = {
        2, 1,                   // two of index 1
        0, 3, 2, 3, 4, 0,       // absolute 3: pad byte follows
        0, 4, 5, 1, 2, 3,       // absolute 4: no pad
        0, 0,                   // end of row
        0, 2, 1, 0,             // move right 1, down 0 rows (same row)
        1, 5,                   // one of index 5 at x = 1
        0, 1,                   // end of image
    };
    auto data = Bytes(datakit::WriteBmpRle8(9, 2, kRlePalette, stream));
    CResBitmap bmp;
    ASSERT_TRUE(bmp.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(bmp.GetBitCount(), 32);
    EXPECT_EQ(bmp.GetRowWords(), 9);
    const uint32_t expectBottom[9] = {0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080,
                                      0x404040, 0x0000FF, 0x00FF00, 0xFF0000};
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(Decoded(bmp, x, 1), expectBottom[x]) << x;
    EXPECT_EQ(Decoded(bmp, 0, 0), 0u);
    EXPECT_EQ(Decoded(bmp, 1, 0), 0x404040u);
    // The palette's reserved byte now repeats its red byte.
    EXPECT_EQ(bmp.GetPalette()[3].rgbReserved, 0xFF);
}

TEST(CResBitmapTest, Rle8StaysInsideImageAndDataAndLogsWhatItRepaired)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        bool parses;
        const char* fault;   // the one line logged; null for none
    };
    const Case cases[] = {
        {"run longer than the row", {200, 1, 0, 1}, true, "pixels outside the image left out"},
        {"move far outside", {0, 2, 250, 250, 5, 1, 0, 1}, true, "pixels outside the image left out"},
        {"absolute run past the row", {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}, true, "pixels outside the image left out"},
        {"absolute run past the data", {0, 9, 1, 2}, false, "refused: RLE8 run of 9 past the end"},
        {"move cut short", {0, 2, 1}, false, "refused: RLE8 move past the end"},
        {"index beyond the palette", {3, 200, 0, 1}, true, "colours missing from the palette drawn black"},
        {"no end marker", {1, 1}, true, "data ends before the image does"},
        {"rows ended, no end mark", {4, 1, 0, 0, 4, 2, 0, 0}, true, nullptr},
        {"whole image and end mark", {4, 1, 0, 0, 4, 2, 0, 1}, true, nullptr},
    };
    for (const Case& k : cases) {
        auto data = Bytes(datakit::WriteBmpRle8(4, 2, kRlePalette, k.stream));
        CResBitmap bmp;
        bmp.m_pName = "RUNS";
        bmp.m_nType = 1;
        LogCapture log;
        EXPECT_EQ(bmp.ParseBytes(data.data(), data.size()), k.parses) << k.what;
        if (k.fault)
            EXPECT_TRUE(LoggedOneLine(log, {"BMP: RUNS.bmp", k.fault})) << k.what;
        else
            EXPECT_TRUE(log.Lines().empty()) << k.what;
    }
}

TEST(CResBitmapTest, Rle8ImagesOverTheBudgetAreRefused)
{
    // A few dozen bytes that ask for a 32768 x 32768 picture (4 GiB).
    auto data = Bytes(datakit::WriteBmpRle8(32768, 32768, kRlePalette, {0, 1}));
    CResBitmap bmp;
    bmp.m_pName = "HUGE";
    bmp.m_nType = 1;
    LogCapture log;
    EXPECT_FALSE(bmp.ParseBytes(data.data(), data.size()));
    EXPECT_TRUE(log.Contains("BMP: HUGE.bmp refused: RLE8 image of 32768 x 32768 is over the image budget"));
    // A wide but honest run-length image still decodes.
    auto wide = Bytes(datakit::WriteBmpRle8(4096, 16, kRlePalette, {0, 1}));
    EXPECT_TRUE(bmp.ParseBytes(wide.data(), wide.size()));
}
