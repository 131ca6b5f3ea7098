#include "pellix/res/CResCell.h"
#include "tests/pellix/res/Bytes.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/Compressed.h"

#include <gtest/gtest.h>

namespace {

datakit::CevV1 SampleV1()
{
    datakit::CevV1 cev;
    cev.rleColor = 5;
    cev.palette = {0x112233, 0x445566};
    cev.frames = {{2, 1, 1, 0, true, "\1\2"}, {3, 1, -1, 2, false, "\5\1\7"}};
    cev.cycles = {{1, 0, 0xFFFF}, {}, {0}};
    return cev;
}

void ExpectSampleV1(const CResCell& cell)
{
    ASSERT_FALSE(cell.IsVersion2());
    EXPECT_EQ(cell.GetCycleCount(), 3);
    EXPECT_EQ(cell.GetFrameCount(), 2);
    EXPECT_EQ(cell.GetRleColor(), 5);
    EXPECT_EQ(cell.GetCycleLength(0), 3);
    const CEVFrameEntry* f = cell.GetFrameEntry(0, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nWidth, 3);
    EXPECT_EQ(f->nCenterX, -1);
    EXPECT_TRUE(CResCell::IsFrameCompressed(f));
    size_t available = 0;
    const uint8_t* pixels = cell.GetFrameData(f, &available);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(available, 3u);
    EXPECT_EQ(pixels[2], 7);
    f = cell.GetFrameEntry(0, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(CResCell::IsFrameCompressed(f));
    EXPECT_EQ(cell.GetFrameEntry(0, 2), nullptr);   // 0xFFFF: no frame
    EXPECT_EQ(cell.GetFrameEntry(1, 0), nullptr);   // empty cycle
    EXPECT_EQ(cell.GetFrameEntry(3, 0), nullptr);   // no such cycle
    EXPECT_EQ(cell.GetPalette()[4], 0x66);
}

} // namespace

TEST(CResCellTest, VersionOnePlainAndCompressedParseAlike)
{
    const std::string plain = datakit::WriteCevV1(SampleV1());
    for (const std::string& form : {plain, datakit::WrapCompressed(plain)}) {
        auto data = Bytes(form);
        CResCell cell;
        ASSERT_TRUE(cell.ParseBytes(data.data(), data.size()));
        ExpectSampleV1(cell);
    }
}

TEST(CResCellTest, VersionTwoFramesAndBlocks)
{
    datakit::CevV2 cev;
    cev.frames = {{10, 20, 5, 6, 0, 2}, {4, 4, 0, 0, 2, 1}};
    cev.cycles = {{2, 0}, {1, 1}};
    cev.blocks = {{7, 1, 2, 3, 4, 5, 6}, {8, 0, 0, 1, 1, 0, 0}, {9, 0, 0, 4, 4, 0, 0}};
    const std::string plain = datakit::WriteCevV2(cev);
    for (const std::string& form : {plain, datakit::WrapCompressed(plain)}) {
        auto data = Bytes(form);
        CResCell cell;
        ASSERT_TRUE(cell.ParseBytes(data.data(), data.size()));
        ASSERT_TRUE(cell.IsVersion2());
        const CEVFrameEntry* f = cell.GetFrameEntry(1, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nWidth, 4);
        EXPECT_EQ(f->blocks.nFirstBlock, 2);
        EXPECT_EQ(cell.GetFrameEntry(0, 0)->nHeight, 20);
        EXPECT_EQ(cell.GetFrameEntry(0, 1), f);
        EXPECT_EQ(cell.GetFrameEntry(1, 1), nullptr);
        ASSERT_NE(cell.GetDataBlock(0), nullptr);
        EXPECT_EQ(cell.GetDataBlock(0)->nPage, 7u);
        EXPECT_EQ(cell.GetDataBlock(0)->nTargetY, 6u);
        EXPECT_EQ(cell.GetDataBlock(3), nullptr);
    }
}

TEST(CResCellTest, RejectsTablesAndContainersOutsideTheData)
{
    const std::string v1 = datakit::WriteCevV1(SampleV1());
    datakit::CevV2 v2cev;
    v2cev.frames = {{1, 1, 0, 0, 0, 2}};
    v2cev.cycles = {{1, 0}};
    v2cev.blocks = {{}, {}};
    const std::string v2 = datakit::WriteCevV2(v2cev);
    auto patched = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = char(v >> (8 * i));
        return s;
    };
    std::string badContainer = datakit::WrapCompressed(v1);
    struct Case {
        const char* what;
        std::string data;
    };
    const Case cases[] = {
        {"v1 frame table offset", patched(v1, 12, 0xFFFFFFF0)},
        {"v1 palette offset", patched(v1, 16, uint32_t(v1.size()) - 100)},
        {"v1 lookup offset", patched(v1, 20, uint32_t(v1.size()) + 1)},
        {"v2 block table", patched(v2, 16, 1000)},
        {"v2 frame names missing blocks", patched(v2, 16, 1)},
        {"v2 cycle names missing frames", patched(v2, 32 + 12, 2)},
        {"container length too large", patched(badContainer, 8, 0xFFFFFFFF)},
        {"container data cut", badContainer.substr(0, badContainer.size() - 4)},
        {"version 3", "CEV V3  " + std::string(40, '\0')},
        {"short header", v1.substr(0, 20)},
    };
    for (const Case& k : cases) {
        auto data = Bytes(k.data);
        CResCell cell;
        EXPECT_FALSE(cell.ParseBytes(data.data(), data.size())) << k.what;
        EXPECT_EQ(cell.GetFrameEntry(0, 0), nullptr) << k.what;
    }
}

TEST(CResCellTest, LookupIndexPastTheDataGivesNoFrame)
{
    datakit::CevV1 cev = SampleV1();
    std::string data = datakit::WriteCevV1(cev);
    // Make cycle 2's first lookup index point far past the table.
    const size_t cycle2 = 24 + 2 * 12 + 2 * 4;
    data[cycle2 + 2] = char(0xF0);
    data[cycle2 + 3] = char(0x7F);
    auto bytes = Bytes(data);
    CResCell cell;
    ASSERT_TRUE(cell.ParseBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(cell.GetFrameEntry(2, 0), nullptr);
}

TEST(CResCellTest, VersionOneCountOfZeroReadsTheCycleTableThatIsThere)
{
    // The one-byte count of a 256-cycle file is stored as 0; a file whose
    // count byte says 0 but holds fewer cycle entries gets only those.
    datakit::CevV1 many = SampleV1();
    many.cycles.assign(256, std::vector<uint16_t>{1});
    many.cycles[255] = {0, 1};
    datakit::CevV1 three = SampleV1();
    datakit::CevV1 none = SampleV1();
    none.cycles.clear();
    auto countByteZero = [](std::string s) {
        s[10] = 0;
        return s;
    };
    struct Case {
        const char* what;
        std::string data;
        int cycles;
    };
    const Case cases[] = {
        {"256 cycles", datakit::WriteCevV1(many), 256},
        {"three cycle entries", countByteZero(datakit::WriteCevV1(three)), 3},
        {"no cycle entries", datakit::WriteCevV1(none), 0},
        {"256 cycles, compressed", datakit::WrapCompressed(datakit::WriteCevV1(many)), 256},
    };
    for (const Case& c : cases) {
        auto data = Bytes(c.data);
        CResCell cell;
        ASSERT_TRUE(cell.ParseBytes(data.data(), data.size())) << c.what;
        EXPECT_EQ(cell.GetCycleCount(), c.cycles) << c.what;
        EXPECT_EQ(cell.GetFrameEntry(c.cycles, 0), nullptr) << c.what;
    }
    auto data = Bytes(datakit::WriteCevV1(many));
    CResCell cell;
    ASSERT_TRUE(cell.ParseBytes(data.data(), data.size()));
    EXPECT_EQ(cell.GetCycleLength(255), 2);
    const CEVFrameEntry* last = cell.GetFrameEntry(255, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nWidth, 3);
    EXPECT_EQ(cell.GetFrameEntry(254, 0)->nWidth, 3);
    EXPECT_EQ(cell.GetFrameEntry(255, 0)->nWidth, 2);
}
