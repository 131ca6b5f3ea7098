// Cell animations: frame normalisation, decoding, quads and frame rectangles.

#include "pellix/video/CVidCell.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "tests/pellix/video/ImageTestData.h"
#include "tests/support/FakeDrawLayer.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <vector>

namespace {
using datakit::CevV1;
using datakit::CevV1Frame;

class CVidCellTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        DrawSetScreenSize(640, 480);
        DrawResetState();
        VidSetFirstFrameOutline(false);
    }
    void TearDown() override
    {
        VidSetFirstFrameOutline(false);
        FakeDrawTest::TearDown();
    }
    ImageTestLibrary m_library;
};

// Three 1 x 1 frames in sequence 0, plus three more sequences.
std::string ThreeFrameCell()
{
    CevV1 cev = OneSequenceCell({PlainFrame(1, 1, "\x02"), PlainFrame(1, 1, "\x03"), PlainFrame(1, 1, "\x04")});
    cev.cycles.push_back({0});
    cev.cycles.push_back({1});
    cev.cycles.push_back({2});
    return datakit::WriteCevV1(cev);
}

// Decodes the cell's current frame at (0, 0) into a cleared 8 x 8 buffer.
std::vector<uint32_t> Decode(CVidCell& cell, uint32_t flags, uint32_t fill = 0)
{
    std::vector<uint32_t> pixels(64, fill);
    cell.RealizePalette(flags);
    EXPECT_TRUE(cell.RenderToBuffer(pixels.data(), 8 * 4, 0, 0, VidRect{0, 0, 8, 8}, flags, VidPoint{}));
    return pixels;
}
}

TEST_F(CVidCellTest, FrameNormalisationFoldsFramesBySequenceLength)
{
    m_library.AddCell("THREE", ThreeFrameCell());
    struct Case {
        bool looping;
        int frame;
        int expected;
    };
    const Case cases[] = {{true, 7, 1}, {true, -1, 2}, {true, -3, 0}, {true, 2, 2},
                          {false, 7, 2}, {false, -1, 0}, {false, 1, 1}};
    for (const Case& c : cases) {
        CVidCell cell("three");
        cell.m_bLooping = c.looping;
        cell.FrameSet(c.frame);
        EXPECT_TRUE(cell.GetFrame()) << c.frame;
        EXPECT_EQ(cell.m_nCurrentFrame, c.expected) << "looping " << c.looping << " frame " << c.frame;
    }

    CVidCell cell("THREE");
    cell.SequenceSet(9);
    ASSERT_TRUE(cell.GetFrame());
    EXPECT_EQ(cell.m_nCurrentSequence, 0);
    EXPECT_EQ(cell.GetNumberSequences(), 4);
    EXPECT_EQ(cell.GetSequenceLength(0), 3);
    EXPECT_EQ(cell.GetSequenceLength(4), 0);
}

TEST_F(CVidCellTest, SequenceQueriesAndMissingResources)
{
    // An 8-bit sequence count of 0 stands for 256 sequences.
    CevV1 many = OneSequenceCell({PlainFrame(1, 1, "\x02")});
    many.cycles.resize(256, std::vector<uint16_t>{0});
    m_library.AddCell("MANY", datakit::WriteCevV1(many));
    EXPECT_EQ(CVidCell("MANY").GetNumberSequences(), 256);

    CVidCell none("NOSUCH");
    VidPoint center{5, 5};
    EXPECT_EQ(none.GetNumberSequences(), 0);
    EXPECT_FALSE(none.GetFrame());
    EXPECT_FALSE(none.GetCurrentCenterPoint(center));
    EXPECT_EQ(center.x, 0);
    EXPECT_FALSE(none.Render(0, 0, VidRect{0, 0, 100, 100}, nullptr, 0, 0, -1));

    m_library.AddCell("THREE", ThreeFrameCell());
    CVidCell cell("THREE");
    cell.FrameSet(2);
    EXPECT_TRUE(cell.IsEndOfSequence());
    EXPECT_TRUE(cell.IsFrameCycleDone());
    cell.FrameSet(3);
    EXPECT_FALSE(cell.IsEndOfSequence());
    EXPECT_FALSE(cell.IsFrameCycleDone());
}

// Naming the image already held keeps it, in any capitals; any other name,
// and the same one after an image was handed over without a name, is
// looked up again.
TEST_F(CVidCellTest, NamingAnImageKeepsTheHeldOneAndLooksUpAnyOther)
{
    CResCell* three = m_library.AddCell("THREE", ThreeFrameCell());
    CResCell* many = m_library.AddCell("MANY", datakit::WriteCevV1(OneSequenceCell({PlainFrame(1, 1, "\x02")})));
    CVidCell cell;
    cell.SetResRef("THREE");
    EXPECT_EQ(cell.GetRes(), three);
    cell.SetResRef("three");
    EXPECT_EQ(cell.GetRes(), three);
    EXPECT_STREQ(cell.GetResRef(), "THREE");
    cell.SetResource(many);
    cell.SetResRef("THREE");
    EXPECT_EQ(cell.GetRes(), three) << "a handed-over image does not stand for its old name";
    cell.SetResRef("THREEXYZW");
    EXPECT_EQ(cell.GetRes(), nullptr) << "eight characters name another image";
    cell.SetResRef("NOSUCH");
    EXPECT_EQ(cell.GetRes(), nullptr);
    EXPECT_STREQ(cell.GetResRef(), "");
}

TEST_F(CVidCellTest, OversizedFramesAreRefusedAndEmptyOnesDrawNothing)
{
    CevV1 cev = OneSequenceCell({PlainFrame(600, 20, std::string(600 * 20, '\x02')), PlainFrame(0, 5, "")});
    m_library.AddCell("SIZES", datakit::WriteCevV1(cev));
    CVidCell cell("SIZES");
    const int before = DrawGetVertexTotal();
    EXPECT_FALSE(cell.Render(100, 100, VidRect{0, 0, 640, 480}, nullptr, 0, 0, -1));
    cell.FrameSet(1);
    EXPECT_TRUE(cell.Render(100, 100, VidRect{0, 0, 640, 480}, nullptr, 0, 0, -1));
    EXPECT_EQ(DrawGetVertexTotal(), before);
    EXPECT_EQ(cell.m_pFrame, nullptr);
}

TEST_F(CVidCellTest, DecodingSkipsKeysAndWritesZerosOnRequest)
{
    // Plain frame: 9 is its compressed-colour index, 0 the green key entry
    // (transparent through flag 0x1), 7 an ordinary colour.
    CevV1 plain = OneSequenceCell({PlainFrame(3, 1, std::string("\x09\x00\x07", 3))});
    plain.rleColor = 9;
    // Compressed: pixel 2, a run of 3 key pixels (count byte 2), pixel 7.
    CevV1Frame packed;
    packed.width = 5;
    packed.height = 1;
    packed.plain = false;
    packed.data = std::string("\x02\x00\x02\x07", 4);
    CevV1 rle = OneSequenceCell({packed});
    m_library.AddCell("PLAIN", datakit::WriteCevV1(plain));
    m_library.AddCell("RLE", datakit::WriteCevV1(rle));

    CVidCell cell("PLAIN");
    const uint32_t seven = 0xFF000000u | 7u << 0 | 248u << 8 | 3u << 16;  // red 7, green 248, blue 3
    std::vector<uint32_t> out = Decode(cell, VIDFLAG_ENTRY0_TRANSPARENT, 0xDEADBEEFu);
    EXPECT_EQ(out[0], 0xDEADBEEFu);  // compressed-colour index: skipped
    EXPECT_EQ(out[1], 0xDEADBEEFu);  // green key entry: skipped
    EXPECT_EQ(out[2], seven);
    out = Decode(cell, VIDFLAG_ENTRY0_TRANSPARENT | VIDFLAG_WRITE_TRANSPARENT, 0xDEADBEEFu);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0u);
    // Without flag 0x1 the key entry is an opaque green like any colour.
    out = Decode(cell, 0, 0xDEADBEEFu);
    EXPECT_EQ(out[1], 0xFF00FF00u);

    CVidCell runs("RLE");
    out = Decode(runs, 0, 0xDEADBEEFu);
    const uint32_t two = 0xFF000000u | 2u | 253u << 8 | 1u << 16;
    EXPECT_EQ(out[0], two);
    EXPECT_EQ(out[1], 0xDEADBEEFu);
    EXPECT_EQ(out[3], 0xDEADBEEFu);
    EXPECT_EQ(out[4], seven);
    out = Decode(runs, VIDFLAG_WRITE_TRANSPARENT, 0xDEADBEEFu);
    EXPECT_EQ(out[2], 0u);
    EXPECT_EQ(out[5], 0xDEADBEEFu);  // past the frame: untouched
    // Clipped to its first two columns: the slow path writes only those.
    std::vector<uint32_t> clipped(8, 0xDEADBEEFu);
    runs.RealizePalette(0);
    ASSERT_TRUE(runs.RenderToBuffer(clipped.data(), 32, 0, 0, VidRect{0, 0, 2, 1}, 0, VidPoint{}));
    EXPECT_EQ(clipped[0], two);
    EXPECT_EQ(clipped[4], 0xDEADBEEFu);
}

// Runs that pass the end of their frame, and runs cut at the end of the
// file, are drawn as far as they go: no pixel outside the frame, and one
// "repaired" line for the resource however often it is drawn.
TEST_F(CVidCellTest, DamagedRunsAreDrawnAsFarAsTheyGoWithOneRepairedLine)
{
    const struct {
        const char* name;
        std::string data;  // of a 3 x 1 compressed frame, the last bytes of the file
        const char* fault;
    } cases[] = {
        {"OVERRUN", std::string("\x02\x00\x05", 3), "frame 0 (3 x 1) has a run that passes the end of the frame"},
        {"CUTRUN", std::string("\x02\x00", 2), "frame 0 (3 x 1) has its runs cut at the end of the data"},
        {"CUTPIX", std::string("\x02", 1), "frame 0 (3 x 1) has its runs cut at the end of the data"},
    };
    const uint32_t two = 0xFF000000u | 2u | 253u << 8 | 1u << 16;
    for (const auto& c : cases) {
        CevV1Frame packed;
        packed.width = 3;
        packed.height = 1;
        packed.plain = false;
        packed.data = c.data;
        m_library.AddCell(c.name, datakit::WriteCevV1(OneSequenceCell({packed})));
        CVidCell cell(c.name);
        LogCapture log;
        for (const uint32_t flags : {0u, uint32_t(VIDFLAG_WRITE_TRANSPARENT)}) {
            const std::vector<uint32_t> out = Decode(cell, flags, 0xDEADBEEFu);
            EXPECT_EQ(out[0], two) << c.name;
            for (size_t i = 3; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xDEADBEEFu) << c.name << " " << i;
        }
        EXPECT_EQ(log.Count(c.fault), 1u) << c.name;
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    }
}

TEST_F(CVidCellTest, MaskModeScalesAlphaByTheKeyAndClearsCoveredPixels)
{
    // The compressed-colour index is 64: covered key pixels keep 64/256 of
    // their alpha, every other covered pixel loses it in a plain frame.
    CevV1 cev = OneSequenceCell({PlainFrame(2, 1, std::string("\x40\x09", 2))});
    cev.rleColor = 64;
    CevV1Frame packed;
    packed.width = 2;
    packed.height = 1;
    packed.plain = false;
    packed.data = std::string("\x40\x00\x09", 3);
    cev.frames.push_back(packed);
    cev.cycles[0].push_back(1);
    m_library.AddCell("MASK", datakit::WriteCevV1(cev));
    CVidCell cell("MASK");
    uint32_t pixels[4] = {0xC8112233u, 0xC8112233u, 0xC8112233u, 0xC8112233u};
    cell.m_pFrame = nullptr;
    ASSERT_TRUE(cell.GetFrame());
    cell.DecodeFrame(pixels, 16, VidPoint{}, VidRect{0, 0, 4, 1}, 0x40, VidPoint{}, 1);
    EXPECT_EQ(pixels[0], 0x32112233u);  // 200 * 64 / 256 = 50
    EXPECT_EQ(pixels[1], 0x00112233u);
    EXPECT_EQ(pixels[2], 0xC8112233u);

    uint32_t packedPixels[2] = {0xC8112233u, 0xC8112233u};
    cell.FrameSet(1);
    ASSERT_TRUE(cell.GetFrame());
    cell.DecodeFrame(packedPixels, 8, VidPoint{}, VidRect{0, 0, 2, 1}, 0x40, VidPoint{}, 1);
    EXPECT_EQ(packedPixels[0], 0x32112233u);
    EXPECT_EQ(packedPixels[1], 0xC8112233u);  // compressed frames leave the rest
}

TEST_F(CVidCellTest, BorderCopiesTheEdgeOnePixelOutwards)
{
    CevV1 cev = OneSequenceCell({PlainFrame(2, 2, "\x02\x03\x04\x05")});
    m_library.AddCell("EDGE", datakit::WriteCevV1(cev));
    CVidCell cell("EDGE");
    std::vector<uint32_t> out(16, 0);
    cell.RealizePalette(0);
    ASSERT_TRUE(cell.RenderToBuffer(out.data(), 16, 0, 0, VidRect{0, 0, 4, 4}, VIDFLAG_BORDER, VidPoint{}));
    const uint32_t* t = VidColorTable();
    const uint32_t expected[16] = {t[2], t[2], t[3], t[3], t[2], t[2], t[3], t[3],
                                   t[4], t[4], t[5], t[5], t[4], t[4], t[5], t[5]};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[size_t(i)], expected[i]) << i;

    // A clip that holds the frame but cuts its border: nothing is written
    // outside the clip (first row and column), the rest of the border is.
    std::fill(out.begin(), out.end(), 0xDEADBEEFu);
    cell.RealizePalette(0);
    ASSERT_TRUE(cell.RenderToBuffer(out.data(), 16, 0, 0, VidRect{1, 1, 4, 4}, VIDFLAG_BORDER, VidPoint{}));
    for (int i = 0; i < 16; ++i) {
        const bool outside = i < 4 || i % 4 == 0;
        EXPECT_EQ(out[size_t(i)], outside ? 0xDEADBEEFu : expected[i]) << i;
    }
}

TEST_F(CVidCellTest, FirstFrameOutlineTurnsColoursRedOnFrameZero)
{
    CevV1 cev = OneSequenceCell({PlainFrame(2, 1, "\x01\x09"), PlainFrame(2, 1, "\x01\x09")});
    m_library.AddCell("OUTLINE", datakit::WriteCevV1(cev));
    VidSetFirstFrameOutline(true);
    CVidCell cell("OUTLINE");
    ASSERT_TRUE(cell.Render(10, 10, VidRect{0, 0, 640, 480}, nullptr, 0, VIDFLAG_DECODE_ONLY, -1));
    const uint32_t* t = VidColorTable();
    EXPECT_EQ(t[9], 0x000000FFu);  // pure red, alpha 0
    EXPECT_EQ(t[255], 0x000000FFu);
    EXPECT_EQ(t[1], 0xFF000000u);  // the shadow keeps its colour
    cell.FrameSet(1);
    ASSERT_TRUE(cell.Render(10, 10, VidRect{0, 0, 640, 480}, nullptr, 0, VIDFLAG_DECODE_ONLY, -1));
    EXPECT_NE(t[9], 0x000000FFu);
}

TEST_F(CVidCellTest, MirroredQuadSamplesRightToLeft)
{
    CevV1 cev = OneSequenceCell({PlainFrame(40, 2, std::string(80, '\x02'), 10, 0)});
    m_library.AddCell("WIDE", datakit::WriteCevV1(cev));
    CVidCell cell("WIDE");
    const int first = DrawGetVertexTotal();
    ASSERT_TRUE(cell.Render(100, 50, VidRect{0, 0, 640, 480}, nullptr, 0, VIDFLAG_MIRROR_X, -1));
    ASSERT_EQ(DrawGetVertexTotal() - first, 6);
    const DrawVertexData* v = DrawGetVertices() + first;
    int minX = 1000, maxX = -1000;
    for (int i = 0; i < 6; ++i) {
        minX = std::min<int>(minX, v[i].x);
        maxX = std::max<int>(maxX, v[i].x);
        // Left corners take the texture's right edge (+1 for the border).
        EXPECT_EQ(v[i].u, v[i].x == 90 ? 41 : 1) << i;
    }
    EXPECT_EQ(minX, 90);
    EXPECT_EQ(maxX, 130);
}

TEST_F(CVidCellTest, FrameRectangleExtendsAndClips)
{
    CevV1 cev = OneSequenceCell({PlainFrame(4, 4, std::string(16, '\x02'))});
    m_library.AddCell("SMALL", datakit::WriteCevV1(cev));
    CVidCell cell("SMALL");
    VidRect out;
    cell.GetFrameRect(100, 100, VidRect{0, 0, 640, 480}, out, true);
    EXPECT_EQ(out.left, 100);
    EXPECT_EQ(out.top, 100);
    EXPECT_EQ(out.right, 116);
    EXPECT_EQ(out.bottom, 116);
    EXPECT_NE(cell.m_pFrame, nullptr);
    cell.GetFrameRect(100, 100, VidRect{0, 0, 110, 102}, out, true);
    EXPECT_EQ(out.right, 110);
    EXPECT_EQ(out.bottom, 102);
    cell.GetFrameRect(100, 100, VidRect{0, 0, 640, 480}, out, false);
    EXPECT_EQ(out.right, 104);
}
