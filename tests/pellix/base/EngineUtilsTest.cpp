/*
 * Checks a set of independent helpers: biased random numbers, bit rotation, character tests,
 * temporary strings, compression, file copying and the draw backend setting. Most are plain
 * functions of their arguments. The random source, the temporary string buffer and the backend
 * keep state between calls, so the order of calls matters in those tests. Compression is checked
 * against zlib's result codes, and file copying against real files.
 */
#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixRandom.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

TEST(EngineUtilsTest, BiasedRandomStaysInsideTheRange)
{
    const int values[] = {0, 4, 99, 32767};
    // Supplies fixed random values. With a bias of -5, a roll of 99 gives the upper limit 94, and
    // 0 would fall to -5 but is held at 0.
    PellixScriptRand(values, 4);
    for (int i = 0; i < 4; ++i) {
        int r = BiasedRandom(100, -5);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 94);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(BiasedRandom(10, 20), 9);
    EXPECT_EQ(BiasedRandom(0, 3), 0);
    EXPECT_EQ(BiasedRandom(-4, 3), 0);
    const int seven[] = {7};
    PellixScriptRand(seven, 1);
    // The roll of 7 plus the bias of 1 gives 8.
    EXPECT_EQ(BiasedRandom(10, 1), 8);
    // Ends the scripted sequence before the test returns, as that state lives outside the test.
    PellixScriptRand(nullptr, 0);
}

TEST(EngineUtilsTest, RotationsOfHourMasks)
{
    // Rotating 0x800001 right by 1 within 24 bits moves bit 23 to 22 and wraps bit 0 round to 23:
    // 0x400000 + 0x800000 = 0xC00000. A count of 0, a count equal to the width and a width of 0
    // return the value unchanged.
    const struct {
        uint32_t value, width, count, left, right;
    } cases[] = {
        {0x800001, 24, 1, 0x1000003, 0xC00000},
        {0x000003, 24, 1, 0x000006, 0x800001},
        {0x5, 3, 1, 0x3, 0x6},    // narrow widths stay inside the width
        {0x5, 24, 0, 0x5, 0x5},   // count 0
        {0x5, 4, 4, 0x5, 0x5},    // count not below the width
        {0x5, 0, 1, 0x5, 0x5},    // width 0
        {0x0, 24, 1, 0x0, 0x0},
        {0x80000001, 32, 1, 0x00000003, 0xC0000000},
        {0x1, 40, 1, 0x2, 0x0}, // bits past the word are gone, not undefined
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RotateLeftBits(c.value, c.width, c.count), c.left) << std::hex << c.value;
        EXPECT_EQ(RotateRightBits(c.value, c.width, c.count), c.right) << std::hex << c.value;
    }
}

TEST(EngineUtilsTest, NextPowerOfTwo)
{
    // Zero stays zero and exact powers are not raised. The last pair rounds up to the top bit, the
    // largest power a 32-bit value can hold.
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {0x40000001u, 0x80000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(EngineUtilsTest, FindCharFromLooksPastEmbeddedNul)
{
    CString text("ab\0cb", 5);
    EXPECT_EQ(FindCharFrom(text, 'b', 0), 1);
    // The scan runs over the stored length of 5, past the NUL. The result is an index into the
    // whole text, not relative to the start.
    EXPECT_EQ(FindCharFrom(text, 'b', 2), 4);
    EXPECT_EQ(FindCharFrom(text, 'c', 0), 3);
    EXPECT_EQ(FindCharFrom(text, 'z', 0), -1);
    EXPECT_EQ(FindCharFrom(text, 'a', 5), -1);
}

TEST(EngineUtilsTest, IsAlnumIsAsciiOnly)
{
    for (int ch : {'0', '9', 'a', 'z', 'A', 'Z'})
        EXPECT_TRUE(IsAlnum(ch)) << ch;
    // The punctuation includes the direct neighbours of the three accepted ranges, such as '/'
    // before '0' and '[' after 'Z'. 0xE9 and -23 are the same byte seen as unsigned and as signed.
    for (int ch : {int('_'), int(' '), int('/'), int('@'), int('['), int('`'), int('{'), 0xE9, -23})
        EXPECT_FALSE(IsAlnum(ch)) << ch;
}

TEST(EngineUtilsTest, FormatTempStringRotatesAndWraps)
{
    const char* first = FormatTempString("%d-%s", 1, "one");
    const char* second = FormatTempString("two");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "1-one");
    // "1-one" takes 5 characters and a terminator, so the next text starts 6 bytes on.
    EXPECT_EQ(second, first + 6);
    // A null format writes nothing and returns the position where the next text would go.
    EXPECT_EQ(FormatTempString(nullptr), second + 4);

    // A text that does not fit the rest goes to the start of the buffer.
    std::string big(20000, 'x');
    const char* a = FormatTempString("%s", big.c_str());
    const char* b = FormatTempString("%s", big.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::strlen(b), big.size());
    EXPECT_EQ(FormatTempString(nullptr), b + big.size() + 1);
    // The second text lies below the first, so it wrapped round. It may overwrite earlier results,
    // which is why a returned pointer is good only until the buffer comes round again.
    EXPECT_LT(b, a);

    // This length and the terminator fill the buffer exactly; one more character can never fit and
    // gives null.
    std::string full(kTempStringBufferSize - 1, 'y');
    EXPECT_NE(FormatTempString("%s", full.c_str()), nullptr);
    full += 'y';
    EXPECT_EQ(FormatTempString("%s", full.c_str()), nullptr);
}

TEST(EngineUtilsTest, CompressionRoundTripsAndPassesZlibCodes)
{
    std::vector<uint8_t> source(5000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i % 7);
    std::vector<uint8_t> packed(6000);
    // The length works both ways: it passes in the room available and comes back as the bytes
    // written.
    uint32_t packedLength = uint32_t(packed.size());
    ASSERT_EQ(CompressBuffer(packed.data(), &packedLength, source.data(), uint32_t(source.size()), 9), Z_OK);
    EXPECT_LT(packedLength, source.size());

    std::vector<uint8_t> out(source.size());
    uint32_t outLength = uint32_t(out.size());
    ASSERT_EQ(UncompressBuffer(out.data(), &outLength, packed.data(), packedLength), Z_OK);
    EXPECT_EQ(outLength, source.size());
    EXPECT_EQ(out, source);

    uint32_t small = 100;
    EXPECT_EQ(UncompressBuffer(out.data(), &small, packed.data(), packedLength), Z_BUF_ERROR);
    uint32_t tiny = 4;
    EXPECT_EQ(CompressBuffer(packed.data(), &tiny, source.data(), uint32_t(source.size()), 9), Z_BUF_ERROR);
    // Damages one byte of the packed data. outLength is set again first because the call reads it
    // as the room available.
    packed[3] ^= 0xFF;
    outLength = uint32_t(out.size());
    EXPECT_EQ(UncompressBuffer(out.data(), &outLength, packed.data(), packedLength), Z_DATA_ERROR);
}

TEST(EngineUtilsTest, CopyFileCopiesDataPermissionsAndTimes)
{
    TempDir dir;
    // The explicit length of 9 keeps the NUL in the middle, so a copy that stops at it would be
    // noticed.
    std::string source = dir.WriteFile("src.bin", std::string("data\0more", 9));
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    // Access time comes first, modification time second. Both lie far in the past, so a copy
    // stamped with the current time cannot match by chance.
    struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

    ASSERT_TRUE(CopyFile(source.c_str(), (dir / "dst.bin").c_str()));
    EXPECT_EQ(dir.ReadFile("dst.bin"), std::string("data\0more", 9));
    struct stat info;
    ASSERT_EQ(stat((dir / "dst.bin").c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Only the modification time is compared, since reading a file may change its access time.
    EXPECT_EQ(info.st_mtime, 2000000);
    EXPECT_FALSE(CopyFile((dir / "none").c_str(), (dir / "x").c_str()));
    EXPECT_FALSE(CopyFile(source.c_str(), (dir / "no/such/folder").c_str()));
}

TEST(EngineUtilsTest, DrawBackendFallsBackToZero)
{
    // A value that is not accepted selects backend 0 instead of keeping the number passed in.
    SetDrawBackend(3);
    EXPECT_EQ(GetDrawBackend(), 0);
    SetDrawBackend(0);
    EXPECT_EQ(GetDrawBackend(), 0);
}
