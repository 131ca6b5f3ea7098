/*
 * Feeds PLT images, whose pixels pair an intensity with a colour range, through
 * CResPLT::BuildBitmap and reads the resulting 24-bit bitmap byte by byte. The gradient bitmap
 * encodes its own row and column in its colours, so an output pixel tells which gradient cell it
 * was taken from. The second test covers row padding and damaged input.
 */
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResPLT.h"
#include "tests/pellix/res/Bytes.h"
#include "tests/support/RefusalLog.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/PltWriter.h"

#include <gtest/gtest.h>

namespace {

// A 24-bit gradient image: row r, column c has colour (red r, green c, blue 7).
std::vector<uint8_t> Gradient()
{
    datakit::BmpImage g;
    g.width = 256;
    g.height = 10;
    g.bits = 24;
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c) {
            // Bitmap pixels are stored blue, green, red, so the column lands in byte 1 and the row
            // in byte 2 of a pixel.
            g.pixels.push_back(7);
            g.pixels.push_back(uint8_t(c));
            g.pixels.push_back(uint8_t(r));
        }
    return Bytes(datakit::WriteBmp(g));
}

} // namespace

TEST(CResPLTTest, ConvertsThroughGradientRowsByRangeMap)
{
    // One pixel per colour range 0-6, then range 7 (draws nothing).
    std::vector<std::pair<uint8_t, uint8_t>> pixels;
    for (uint8_t r = 0; r <= 7; ++r)
        pixels.push_back({uint8_t(10 + r), r});
    auto plt = Bytes(datakit::WritePlt(4, 2, pixels));
    auto gradientData = Gradient();
    CResBitmap gradient;
    ASSERT_TRUE(gradient.ParseBytes(gradientData.data(), gradientData.size()));
    CResPLT res;
    ASSERT_TRUE(res.ParseBytes(plt.data(), plt.size()));

    // Values are one more than their index, so code that used the mapped index itself as the row
    // would fail. Range 0 maps to index 3, whose value is 4: its pixel must be blue 7, green 10,
    // red 4.
    const uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
    std::vector<uint8_t> out = res.BuildBitmap(gradient, colors);
    // Rows of 4 pixels: 12 bytes + 0 padding (width mod 4).
    ASSERT_EQ(out.size(), 54u + 2 * 12);
    CResBitmap bmp;
    ASSERT_TRUE(bmp.ParseBytes(out.data(), out.size()));
    EXPECT_EQ(bmp.GetBitCount(), 24);
    EXPECT_EQ(out[46], 0);
    EXPECT_EQ(out[49], 1);   // colours used 0x01000000
    // Range r takes gradient colors[map[r]], map = 3, 6, 0, 5, 4, 1, 2.
    const int map[7] = {3, 6, 0, 5, 4, 1, 2};
    for (int r = 0; r <= 7; ++r) {
        // Plain steps of 3 bytes cross from the first row to the second only because rows of 4
        // pixels have no padding.
        const uint8_t* px = out.data() + 54 + size_t(r) * 3;   // file order kept
        if (r == 7) {
            EXPECT_EQ(px[0] | px[1] | px[2], 0) << r;
            continue;
        }
        EXPECT_EQ(px[0], 7) << r;
        EXPECT_EQ(px[1], 10 + r) << r;               // column = intensity
        EXPECT_EQ(px[2], colors[map[r]]) << r;        // row = chosen gradient
    }
}

TEST(CResPLTTest, PadsRowsAndRejectsDamagedDataWithOneLine)
{
    std::vector<std::pair<uint8_t, uint8_t>> pixels(3 * 2, {0, 0});
    // The header takes 24 bytes and six pixels take 2 bytes each, which gives the 36 bytes quoted
    // in the messages.
    auto plt = Bytes(datakit::WritePlt(3, 2, pixels));
    CResPLT res;
    res.m_pName = "SKIN";
    res.m_nType = 6;
    auto bad = plt;
    bad[5] = '2';
    auto huge = plt;
    // Sets the top byte of the width, turning 3 into 0x7F000003.
    huge[19] = 0x7F;   // width far beyond the data
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        const char* fault;
    };
    const Case cases[] = {
        {"pixels cut short", std::vector<uint8_t>(plt.begin(), plt.end() - 1), "3 x 2 pixels do not fit in 35 bytes"},
        {"version 2", bad, "no \"PLT V1\" header (36 bytes)"},
        {"header cut", std::vector<uint8_t>(plt.begin(), plt.begin() + 20), "no \"PLT V1\" header (20 bytes)"},
        {"width past the data", huge, "do not fit in 36 bytes"},
    };
    for (const Case& k : cases) {
        auto data = k.data;
        LogCapture log;
        EXPECT_FALSE(res.ParseBytes(data.data(), data.size())) << k.what;
        EXPECT_TRUE(res.BuildBitmap(CResBitmap{}, std::array<uint8_t, 7>{}.data()).empty()) << k.what;
        // Checked after BuildBitmap, so that a line logged by the empty build would be noticed
        // too.
        EXPECT_TRUE(LoggedOneLine(log, {"PLT: SKIN.plt refused: ", k.fault})) << k.what;
    }
    // The object that refused all four cases must still accept good data. The gradient is an empty
    // bitmap here, yet the output has its full size of 54 + 2 * 12 = 78 bytes.
    ASSERT_TRUE(res.ParseBytes(plt.data(), plt.size()));
    std::vector<uint8_t> out = res.BuildBitmap(CResBitmap{}, std::array<uint8_t, 7>{}.data());
    EXPECT_EQ(out.size(), 54u + 2 * (9 + 3));     // height x (3 x width + width mod 4) + 54
}
