/*
 * Covers two small resource types. CResText must undo its own scrambling and also accept plain
 * text. CResTileSet reads tiles either from a TIS file with a 24-byte header or from a bare
 * archive entry whose tile size and count come from the caller, and both are checked against the
 * bytes given.
 */
#include "pellix/res/CResText.h"
#include "pellix/res/CResTileSet.h"
#include "tests/pellix/res/Bytes.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/TisWriter.h"

#include <gtest/gtest.h>

TEST(CResTextTest, ScrambledTextLosesMarkerAndReadsBack)
{
    // The explicit length 14 keeps the NUL in the middle; a plain literal would end there.
    const std::string plain = std::string("line one\n\0tail", 14) + std::string(100, 'x');
    const CString packed = CResText::Scramble(plain.data(), int(plain.size()));
    auto scrambled = Bytes(std::string(packed.GetString(), size_t(packed.GetLength())));
    // Scrambling puts a two-byte marker in front of the text, so 114 bytes become 116.
    ASSERT_EQ(scrambled.size(), plain.size() + 2);
    EXPECT_NE(std::string(scrambled.begin() + 2, scrambled.end()), plain);
    CResText text;
    ASSERT_TRUE(text.ParseBytes(scrambled.data(), scrambled.size()));
    // Reads the text anew on each call, so it serves for both parses.
    auto Text = [&] { return std::string(text.GetText().GetString(), size_t(text.GetText().GetLength())); };
    EXPECT_EQ(Text(), plain);   // two bytes fewer, NUL kept
    // Without the marker the bytes are taken as they are.
    auto raw = Bytes(plain);
    ASSERT_TRUE(text.ParseBytes(raw.data(), raw.size()));
    EXPECT_EQ(Text(), plain);
    EXPECT_FALSE(text.ParseBytes(nullptr, 0));
}

TEST(CResTileSetTest, PageReferencesAndNames)
{
    auto data = Bytes(datakit::WriteTisPages({{3, 0, 0}, {-1, 0, 0}, {12, 64, 0}}));
    CResTileSet tis;
    ASSERT_TRUE(tis.ParseBytes(data.data(), data.size(), true));
    EXPECT_EQ(tis.GetTileCount(), 3u);
    EXPECT_EQ(tis.GetTileSize(), 12u);
    // The tiles are not copied but point into data behind the header, so data has to outlive the
    // tile set.
    EXPECT_EQ(tis.GetTiles(), data.data() + 24);
    EXPECT_EQ(tis.GetTilePageNumber(0), 3);
    EXPECT_EQ(tis.GetTilePageNumber(1), -1);
    EXPECT_EQ(tis.GetTilePageNumber(2), 12);
    // An index past the last tile gives the same -1 as a tile without a page.
    EXPECT_EQ(tis.GetTilePageNumber(3), -1);
    EXPECT_EQ(CResTileSet::MakePageName("AR0602", 0), "A060200");
    EXPECT_EQ(CResTileSet::MakePageName("AR0602", 12), "A060212");
    // The second character of the name is left out, the rest is cut after "XLONGNA", and the page
    // number follows in two digits.
    EXPECT_EQ(CResTileSet::MakePageName("XYLONGNAME", 7), "XLONGNA07");
}

TEST(CResTileSetTest, FullTilesArchiveEntriesAndBadCounts)
{
    auto full = Bytes(datakit::WriteTisTiles({{}, {}}));
    CResTileSet tis;
    ASSERT_TRUE(tis.ParseBytes(full.data(), full.size(), true));
    EXPECT_EQ(tis.GetTileSize(), 5120u);
    EXPECT_EQ(tis.GetTilePageNumber(0), -1);   // full tiles have no pages
    // An archive entry: bare tiles, size and count from the archive.
    ASSERT_TRUE(tis.ParseBytes(full.data() + 24, full.size() - 24, false, 5120, 2));
    // Three tiles would need 15360 bytes where two tiles give 10240.
    EXPECT_FALSE(tis.ParseBytes(full.data() + 24, full.size() - 24, false, 5120, 3));
    EXPECT_FALSE(tis.ParseBytes(full.data(), full.size() - 1, true));
    full[8] = 0xFF;   // count past the data
    EXPECT_FALSE(tis.ParseBytes(full.data(), full.size(), true));
    // The earlier good parse must leave no tile pointer behind after a refusal.
    EXPECT_EQ(tis.GetTiles(), nullptr);
}

TEST(CResTileSetTest, TileSizesThatAreNoRealTileAreRefused)
{
    // Archive entries of 60 bytes: a page tile is 12 bytes, a full tile
    // 5120 or more; anything else would be read at the wrong stride.
    auto pages = Bytes(datakit::WriteTisPages({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}));
    const uint8_t* tiles = pages.data() + 24;
    // Sizes 4, 6 and 20 multiply with their counts to exactly 60, so a check of the total alone
    // would let them pass. A count of 0 needs no bytes, which leaves the size as the only ground
    // for refusing 5119 and accepting 5120.
    const struct Case {
        uint32_t size, count;
        bool parses;
    } cases[] = {{12, 5, true}, {0, 5, false}, {0, 0, false}, {4, 15, false}, {6, 10, false}, {20, 3, false},
                 {5119, 0, false}, {5120, 0, true}};
    for (const Case& c : cases) {
        CResTileSet tis;
        tis.m_pName = "AR0602";
        tis.m_nType = 1003;
        LogCapture log;
        EXPECT_EQ(tis.ParseBytes(tiles, 60, false, c.size, c.count), c.parses) << c.size;
        EXPECT_EQ(log.Contains("TIS: AR0602.tis refused: tile size " + std::to_string(c.size)), !c.parses) << c.size;
    }
}
