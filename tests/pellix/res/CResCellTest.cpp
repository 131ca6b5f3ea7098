/*
 * Builds small CEV images in memory with the datakit writers, hands them to CResCell::ParseBytes
 * and checks what the getters return afterwards. Plain and compressed forms of one image go
 * through the same expectations. Damage is made by overwriting fields of a good image at fixed
 * byte offsets, so those offsets must keep step with the layout the writer produces. Some damage
 * makes ParseBytes refuse the cell; a version 1 cycle with a bad reference is still parsed and
 * only the frames it cannot resolve are lost.
 */
#include "pellix/res/CResCell.h"
#include "tests/pellix/res/Bytes.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/Compressed.h"
#include "tests/support/RefusalLog.h"

#include <gtest/gtest.h>

namespace {

// Three cycles cover the different look-up results: cycle 0 plays frame 1, frame 0 and then the
// 0xFFFF marker, cycle 1 is empty, cycle 2 plays frame 0. Tests below hard-code offsets that
// follow from two frames and three cycles, so adding one here shifts them.
datakit::CevV1 SampleV1()
{
    datakit::CevV1 cev;
    cev.rleColor = 5;
    cev.palette = {0x112233, 0x445566};
    // The true or false before the pixel bytes says whether the frame is stored plainly; the
    // parsed entry reports the opposite through IsFrameCompressed.
    cev.frames = {{2, 1, 1, 0, true, "\1\2"}, {3, 1, -1, 2, false, "\5\1\7"}};
    cev.cycles = {{1, 0, 0xFFFF}, {}, {0}};
    return cev;
}

// A failed ASSERT leaves only this helper, so the calling loop still goes on to its next form.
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
    // The bytes come back as stored, not expanded: frame 1 is compressed, yet the third byte read
    // is the 7 that SampleV1 wrote.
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
    // Palette entries are four bytes wide with the low byte first, so byte 4 is the start of entry
    // 1, 0x445566, and holds 0x66.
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
    // A frame ends with its first block and its block count: frame 0 uses blocks 0 and 1, frame 1
    // uses block 2. A cycle is a frame count and a first frame, so cycle 0 runs over frames 0 and
    // 1 and cycle 1 over frame 1 alone. That is why two different look-ups below must reach the
    // same entry.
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

TEST(CResCellTest, DamagedFilesAreRefusedWithOneLineNamingThemAndTheFault)
{
    const std::string v1 = datakit::WriteCevV1(SampleV1());
    datakit::CevV2 v2cev;
    // One frame that uses both of two blocks, so lowering the stored block count from 2 to 1 is
    // enough to leave it naming a block outside the table.
    v2cev.frames = {{1, 1, 0, 0, 0, 2}};
    v2cev.cycles = {{1, 0}};
    v2cev.blocks = {{}, {}};
    const std::string v2 = datakit::WriteCevV2(v2cev);
    // Overwrites four bytes, lowest first, in a copy of the string; the good images stay intact
    // for the next case.
    auto patched = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = char(v >> (8 * i));
        return s;
    };
    std::string badContainer = datakit::WrapCompressed(v1);
    // The data words of the sample's frames: 0 is stored plainly, 1 compressed.
    const size_t frame0Data = 24 + 8, frame1Data = 24 + 12 + 8;
    // The top bit of a frame's data word marks plain storage and the rest is the offset.
    // 0xFFFFFFFF therefore leaves offset 0x7FFFFFFF, and adding the frame's two bytes to that no
    // longer fits a signed 32-bit number.
    const uint32_t plainFlag = 0x80000000u;
    struct Case {
        const char* what;
        std::string data;
        const char* fault;
    };
    // Limits are missed narrowly where possible. A palette 100 bytes before the end lacks most of
    // its 1024 bytes, and frame 0 placed at the last byte has one of the two it needs. The wrong
    // version and signature get 40 more bytes, so that their length is not the fault found.
    const Case cases[] = {
        {"v1 frame table offset", patched(v1, 12, 0xFFFFFFF0), "tables past the end"},
        {"v1 palette offset", patched(v1, 16, uint32_t(v1.size()) - 100), "tables past the end"},
        {"v1 lookup offset", patched(v1, 20, uint32_t(v1.size()) + 1), "tables past the end"},
        {"v1 frame pixels past the end", patched(v1, frame0Data, plainFlag | uint32_t(v1.size())),
         "frame 0 (2 x 1) has its pixels at"},
        {"v1 plain frame cut by the end", patched(v1, frame0Data, plainFlag | uint32_t(v1.size() - 1)),
         "frame 0 (2 x 1) has its pixels at"},
        {"v1 compressed frame past the end", patched(v1, frame1Data, uint32_t(v1.size())),
         "frame 1 (3 x 1) has its pixels at"},
        {"v1 frame offset wrapping", patched(v1, frame0Data, 0xFFFFFFFFu), "frame 0 (2 x 1) has its pixels at"},
        {"v2 block table", patched(v2, 16, 1000), "tables past the end"},
        {"v2 frame names missing blocks", patched(v2, 16, 1), "frame 0 names blocks outside the table"},
        {"v2 cycle names missing frames", patched(v2, 32 + 12, 2), "cycle 0 names frames outside the table"},
        {"container length too large", patched(badContainer, 8, 0xFFFFFFFF), "bad compressed container"},
        {"container data cut", badContainer.substr(0, badContainer.size() - 4), "bad compressed container"},
        {"version 3", "CEV V3  " + std::string(40, '\0'), "unknown version \"V3  \""},
        {"another file", "MOS V1  " + std::string(40, '\0'), "no \"CEV \" signature"},
        {"short header", v1.substr(0, 20), "header cut short (20 bytes)"},
        {"short v2 header", v2.substr(0, 20), "header cut short (20 bytes)"},
    };
    for (const Case& k : cases) {
        auto data = Bytes(k.data);
        CResCell cell;
        cell.m_pName = "DAMAGED";
        cell.m_nType = 1000;
        LogCapture log;
        EXPECT_FALSE(cell.ParseBytes(data.data(), data.size())) << k.what;
        // A refused cell must answer look-ups as an empty one, not from tables read before the
        // fault was found.
        EXPECT_EQ(cell.GetFrameEntry(0, 0), nullptr) << k.what;
        EXPECT_TRUE(LoggedOneLine(log, {"CEV: DAMAGED.cev refused: ", k.fault})) << k.what;
    }
}

TEST(CResCellTest, VersionOneCyclesOutsideTheLookupAreRepairedWithOneLine)
{
    // Cycle 2 of the sample reads look-up entry 3; cycle 0 names frames 1,
    // 0 and none (0xFFFF) from entry 0 (the look-up follows the palette).
    const size_t cycle2 = 24 + 2 * 12 + 2 * 4;
    // With two frames and three cycles this is 24 + 24 + 12 + 1024 = 1084, the first byte of cycle
    // 0's first look-up entry.
    const size_t lookup = 24 + 2 * 12 + 3 * 4 + 1024;
    const std::string sample = datakit::WriteCevV1(SampleV1());
    std::string pastTable = sample;
    // The second half of a cycle entry is its first look-up index, low byte first, so cycle 2 now
    // starts at 0x7FF0 instead of 3.
    pastTable[cycle2 + 2] = char(0xF0);
    pastTable[cycle2 + 3] = char(0x7F);
    std::string missingFrame = sample;
    missingFrame[lookup] = 7;   // cycle 0's first frame: 7 of 2
    missingFrame[lookup + 1] = 0;
    struct Case {
        const char* what;
        std::string data;
        int cycle;
        const char* fault;
    };
    const Case cases[] = {
        {"look-up index past the table", pastTable, 2, "cycle 2 names frames outside"},
        {"frame number past the frames", missingFrame, 0, "cycle 0 names frames outside"},
    };
    for (const Case& k : cases) {
        auto bytes = Bytes(k.data);
        CResCell cell;
        cell.m_pName = "REPAIRED";
        cell.m_nType = 1000;
        LogCapture log;
        ASSERT_TRUE(cell.ParseBytes(bytes.data(), bytes.size())) << k.what;
        EXPECT_EQ(cell.GetFrameEntry(k.cycle, 0), nullptr) << k.what;
        EXPECT_NE(cell.GetFrameEntry(0, 1), nullptr) << k.what;   // the rest still draws
        // Asks a cycle the damage did not touch. Cycle 1 cannot serve because it is empty, so
        // cycles 0 and 2 stand in for each other.
        EXPECT_NE(cell.GetFrameEntry(k.cycle == 2 ? 0 : 2, 0), nullptr) << k.what;
        EXPECT_TRUE(LoggedOneLine(log, {"CEV: REPAIRED.cev: ", k.fault, "not drawn"})) << k.what;
    }
    // The sample itself, whose 0xFFFF entry is no damage, logs nothing.
    auto bytes = Bytes(sample);
    CResCell cell;
    LogCapture log;
    ASSERT_TRUE(cell.ParseBytes(bytes.data(), bytes.size()));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(CResCellTest, VersionOneCountOfZeroReadsTheCycleTableThatIsThere)
{
    // The one-byte count of a 256-cycle file is stored as 0; a file whose
    // count byte says 0 but holds fewer cycle entries gets only those.
    datakit::CevV1 many = SampleV1();
    // All cycles but the last show frame 1, and the last shows frames 0 and 1. A count that
    // stopped at 255, or an index off by one, would therefore show in the length and widths
    // checked at the end.
    many.cycles.assign(256, std::vector<uint16_t>{1});
    many.cycles[255] = {0, 1};
    datakit::CevV1 three = SampleV1();
    datakit::CevV1 none = SampleV1();
    none.cycles.clear();
    // Byte 10 holds the cycle count; the table itself is left as written.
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
        // The index one past the last cycle must find nothing. For 256 cycles this also catches an
        // index squeezed into a byte, where 256 would become 0 and return cycle 0's frame.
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
