/*
 * Checks that CResPng examines the chunk lengths and picture size of a PNG before it decodes
 * anything, and that an empty data chunk does no harm. The damaged pictures are one good 4 x 4
 * image with a length or size field overwritten, or its end cut off.
 */
#include "pellix/res/CResPng.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/PngWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets a big-endian 32-bit field (chunk lengths, picture sizes).
std::string PatchBig(std::string bytes, size_t at, uint32_t v)
{
    // Highest byte first: i = 0 stores bits 24 to 31.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(v >> (24 - 8 * i));
    return bytes;
}

} // namespace

TEST(CResPngTest, ChunksPastTheEndAndPicturesOverTheBudgetAreRefusedBeforeDecoding)
{
    // Sixteen pixels of four bytes, PNG colour type 6 being RGB with alpha.
    const std::string png = datakit::WritePng(4, 4, 6, std::vector<uint8_t>(64, 0x80));
    // Header at 8 (IHDR: width at 16, height at 20); the data chunk at 33.
    const struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"data chunk claiming 2 GB", PatchBig(png, 33, 0x7E9E004D), "chunk IDAT of 2124283981 bytes past the end"},
        {"header chunk claiming more than the file", PatchBig(png, 8, 4000), "chunk IHDR of 4000 bytes past the end"},
        {"picture over the budget", PatchBig(PatchBig(png, 16, 20000), 20, 20000),
         "image of 20000 x 20000 is over the image budget"},
        {"cut inside a chunk header", png.substr(0, 40), "chunk header cut short"},
    };
    // Patching leaves the chunk checksums as they were, so getting these messages means that the
    // sizes are judged before a checksum is. The cut at 40 bytes keeps 7 of the 8 bytes that open
    // the data chunk.
    for (const Case& c : cases) {
        CResPng res;
        res.m_pName = "PICTURE";
        res.m_nType = 1035;
        LogCapture log;
        EXPECT_FALSE(res.ParseBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size())) << c.what;
        EXPECT_TRUE(log.Contains(std::string("PNG: PICTURE.png refused: ") + c.logged)) << c.what;
    }
    CResPng good;
    EXPECT_TRUE(good.ParseBytes(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    EXPECT_EQ(good.m_nWidth, 4);
}

TEST(CResPngTest, EmptyDataChunksAreLegalAndDecodeAsWithout)
{
    const std::string png = datakit::WritePng(4, 4, 6, std::vector<uint8_t>(64, 0x80));
    // An empty data chunk before the real one (length 0, "IDAT", checksum).
    const std::string emptyData = std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12);
    // 33 is where the header chunk ends. The new chunk goes directly in front of the real one
    // because PNG requires data chunks to follow each other.
    const std::string withEmpty = png.substr(0, 33) + emptyData + png.substr(33);
    CResPng res;
    ASSERT_TRUE(res.ParseBytes(reinterpret_cast<const uint8_t*>(withEmpty.data()), withEmpty.size()));
    EXPECT_EQ(res.m_nWidth, 4);
    EXPECT_EQ(res.m_nHeight, 4);
}
