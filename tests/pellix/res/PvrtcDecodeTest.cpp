#include "pellix/res/PvrtcDecode.h"
#include "tools/datakit/PvrtcWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using datakit::PvrtcBlock;

namespace {

constexpr uint32_t kRgb2 = 0, kRgba2 = 1, kRgb4 = 2, kRgba4 = 3;

// Every block alike: colour A red, colour B blue (both opaque).
std::string Uniform(int blocksX, int blocksY, uint32_t modulation, bool mode)
{
    PvrtcBlock b{modulation, datakit::PvrtcOpaqueA(31, 0, 0, mode), datakit::PvrtcOpaqueB(0, 0, 31)};
    return datakit::WritePvrtc(blocksX, blocksY, std::vector<PvrtcBlock>(size_t(blocksX * blocksY), b));
}

struct Decoded {
    int width = 0;
    std::vector<uint8_t> rgba;
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
};

Decoded Decode(uint32_t format, int width, int height, const std::string& data)
{
    Decoded d;
    d.width = width;
    d.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    EXPECT_TRUE(PvrtcDecode(format, width, height, reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                            d.rgba.data()));
    return d;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

} // namespace

TEST(PvrtcDecodeTest, FourBitModulationMixesColoursByWeight)
{
    // Each row of every block: indexes 0, 1, 2, 3 from left to right.
    struct Case {
        const char* what;
        bool punchThrough;
        uint32_t column[4];   // RRGGBBAA expected in columns 0-3
    };
    const Case cases[] = {
        {"weights 0, 3/8, 5/8, 1", false, {0xFF0000FF, 0x9F005FFF, 0x5F009FFF, 0x0000FFFF}},
        {"punch-through: half and transparent half", true, {0xFF0000FF, 0x7F007FFF, 0x7F007F00, 0x0000FFFF}},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(kRgba4, 8, 8, Uniform(2, 2, 0xE4E4E4E4u, c.punchThrough));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Hex(d.At(x, y)), Hex(c.column[x % 4])) << c.what << " at " << x << "," << y;
    }
}

TEST(PvrtcDecodeTest, BlocksFollowMortonOrderAndColoursBlendBetweenCentres)
{
    // Distinct colour A per block; every block centre shows its own colour.
    const int shapes[][2] = {{4, 2}, {2, 4}, {4, 4}};
    const uint8_t expand5[4] = {0, 66, 132, 197};   // 0, 8, 16, 24 of 31
    for (const auto& shape : shapes) {
        const int bx = shape[0], by = shape[1];
        std::vector<PvrtcBlock> blocks;
        for (int j = 0; j < by; ++j)
            for (int i = 0; i < bx; ++i)
                blocks.push_back({0, datakit::PvrtcOpaqueA(8 * (i % 4), 8 * (j % 4), 0), datakit::PvrtcOpaqueB(0, 0, 0)});
        Decoded d = Decode(kRgb4, bx * 4, by * 4, datakit::WritePvrtc(bx, by, blocks));
        for (int j = 0; j < by; ++j)
            for (int i = 0; i < bx; ++i) {
                const uint32_t pixel = d.At(4 * i + 2, 4 * j + 2);
                EXPECT_EQ(pixel >> 24, expand5[i % 4]) << bx << "x" << by << " block " << i << "," << j;
                EXPECT_EQ(pixel >> 16 & 0xFF, expand5[j % 4]) << bx << "x" << by << " block " << i << "," << j;
            }
        // Half-way between the centres of blocks 0 and 1 of the top row.
        EXPECT_EQ(d.At(4, 2) >> 24, 33u) << bx << "x" << by;
    }
}

TEST(PvrtcDecodeTest, TwoBitBlocksPlainAndInterpolated)
{
    // Plain: one bit per pixel, rows 0 and 1 set (B), rows 2 and 3 clear (A).
    Decoded plain = Decode(kRgb2, 16, 8, Uniform(2, 2, 0x0000FFFFu, false));
    EXPECT_EQ(Hex(plain.At(3, 1)), "0000FFFF");
    EXPECT_EQ(Hex(plain.At(3, 2)), "FF0000FF");

    // Interpolated: stored pixels (x + y even) of rows 0 and 2 hold 3, those
    // of rows 1 and 3 hold 0. Pixel (1, 0) is not stored: both ways it is
    // the average of 8, 8, 0, 0; across only of 8 and 8; down only of 0 and 0.
    struct Case {
        const char* what;
        uint32_t modulation;
        const char* pixel;
    };
    const Case cases[] = {
        {"both ways", 0x00FF00FEu, "7F007FFF"},
        {"across only", 0x00EF00FFu, "0000FFFF"},
        {"down only", 0x00FF00FFu, "FF0000FF"},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(kRgba2, 16, 8, Uniform(2, 2, c.modulation, true));
        EXPECT_EQ(Hex(d.At(1, 0)), c.pixel) << c.what;
        EXPECT_EQ(Hex(d.At(0, 0)), "0000FFFF") << c.what;   // stored 3
        EXPECT_EQ(Hex(d.At(1, 1)), "FF0000FF") << c.what;   // stored 0
    }
}

TEST(PvrtcDecodeTest, TranslucentAlphaAndOpaqueFormats)
{
    PvrtcBlock b{0, datakit::PvrtcTranslucentA(7, 15, 0, 0), datakit::PvrtcTranslucentB(0, 0, 0, 0)};
    const std::string data = datakit::WritePvrtc(2, 2, std::vector<PvrtcBlock>(4, b));
    EXPECT_EQ(Hex(Decode(kRgba4, 8, 8, data).At(5, 5)), "FF0000EE");   // alpha 14 of 15
    EXPECT_EQ(Hex(Decode(kRgb4, 8, 8, data).At(5, 5)), "FF0000FF");    // RGB pages are opaque
}

TEST(PvrtcDecodeTest, SizesAndBadInput)
{
    EXPECT_EQ(PvrtcDataSize(kRgba4, 4, 4), 32u);      // at least 2 x 2 blocks
    EXPECT_EQ(PvrtcDataSize(kRgba4, 64, 32), 8u * 16 * 8);
    EXPECT_EQ(PvrtcDataSize(kRgba2, 64, 32), 8u * 8 * 8);
    EXPECT_EQ(PvrtcDataSize(kRgba4, 12, 8), 0u);      // not a power of two
    EXPECT_EQ(PvrtcDataSize(4, 8, 8), 0u);            // no such format
    EXPECT_EQ(PvrtcDataSize(kRgba4, 16384, 8), 0u);
    const std::string data = Uniform(2, 2, 0, false);
    std::vector<uint8_t> out(8 * 8 * 4, 0x11);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    EXPECT_FALSE(PvrtcDecode(kRgba4, 8, 8, bytes, data.size() - 1, out.data()));
    EXPECT_FALSE(PvrtcDecode(kRgba4, 8, 0, bytes, data.size(), out.data()));
    EXPECT_FALSE(PvrtcDecode(7, 8, 8, bytes, data.size(), out.data()));
    EXPECT_EQ(out, std::vector<uint8_t>(8 * 8 * 4, 0x11));
}
