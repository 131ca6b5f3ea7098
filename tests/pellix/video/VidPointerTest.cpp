// The display's pointer and effect buffer drawn on a real GL context and
// read back; the effect buffer's quads also as queued vertices.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidPointer.h"
#include "pellix/video/VidScreen.h"
#include "tests/pellix/video/ImageTestData.h"
#include "tests/support/FakeDrawLayer.h"

#include <vector>

namespace {
// The colour of palette index i in TestPalette().
uint32_t IndexColor(int i)
{
    return Rgba(i, 255 - i, i / 2);
}

// A frame of one palette index.
datakit::CevV1Frame Solid(uint16_t width, uint16_t height, int index, int16_t cx = 0, int16_t cy = 0)
{
    return PlainFrame(width, height, std::string(size_t(width) * height, char(index)), cx, cy);
}

// What the application tells the pointer drawing; reset by every fixture.
struct PointerHost {
    int32_t drawn = 0;
    CPoint position;
    std::vector<CRect> reported;
};
PointerHost s_host;

void InstallPointerHost(CPoint position)
{
    s_host = PointerHost{};
    s_host.position = position;
    VidPointerHooks hooks;
    hooks.pointerDrawnFlag = [] { return &s_host.drawn; };
    hooks.pointerPosition = [] { return s_host.position; };
    hooks.pointerRectangle = [](const CRect& r) { s_host.reported.push_back(r); };
    VidSetPointerHooks(hooks);
}

class VidPointerGLTest : public ImageSceneGLTest {
protected:
    void SetUp() override
    {
        ImageSceneGLTest::SetUp();
        VidSetImageDisplay(&m_display);
        InstallPointerHost(CPoint{100, 80});
    }
    void TearDown() override
    {
        VidSetPointerHooks(VidPointerHooks{});
        VidSetImageDisplay(nullptr);
        ImageSceneGLTest::TearDown();
    }
    CVidDisplay m_display;
};

// Ten numerals 4 x 5, numeral d in palette index 10 + 20 d.
void AddNumerals(ImageTestLibrary& library)
{
    std::vector<datakit::CevV1Frame> digits;
    for (int d = 0; d < 10; ++d)
        digits.push_back(Solid(4, 5, 10 + 20 * d));
    library.AddCell("NUMBER", datakit::WriteCevV1(OneSequenceCell(digits)));
}
}

TEST_F(VidPointerGLTest, DrawPointerDrawsUnderlayAndImageOncePerFrame)
{
    m_library.AddCell("WAND", datakit::WriteCevV1(OneSequenceCell({Solid(6, 4, 200, 1, 1)})));
    m_library.AddCell("HALO", datakit::WriteCevV1(OneSequenceCell({Solid(2, 2, 50, 5, 5)})));
    CVidCell wand("WAND"), halo("HALO");
    ASSERT_TRUE(m_display.SetPointerCell(&wand, -1));
    m_display.m_pPointerUnderlay = &halo;

    // Not shown: nothing drawn, the frame's flag untouched.
    EXPECT_FALSE(m_display.DrawPointer());
    EXPECT_EQ(s_host.drawn, 0);

    m_display.m_nPointerShown = 1;
    EXPECT_TRUE(m_display.DrawPointer());
    EXPECT_EQ(s_host.drawn, 1);
    EXPECT_FALSE(m_display.DrawPointer());  // once per frame
    DrawFlush();

    EXPECT_EQ(m_display.m_rPointer, (CRect{99, 79, 105, 83}));
    ASSERT_EQ(s_host.reported.size(), 1u);
    EXPECT_EQ(s_host.reported[0], m_display.m_rPointer);
    EXPECT_EQ(m_gl->PixelAt(99, 79), IndexColor(200));
    EXPECT_EQ(m_gl->PixelAt(104, 82), IndexColor(200));
    EXPECT_EQ(m_gl->PixelAt(105, 80), kBlue);
    EXPECT_EQ(m_gl->PixelAt(98, 80), kBlue);
    EXPECT_EQ(m_gl->PixelAt(95, 75), IndexColor(50));  // the underlay, centred (5, 5) away
    EXPECT_EQ(m_gl->PixelAt(96, 76), IndexColor(50));

    // The present clears the flag and the rectangle and draws the pointer
    // again at the new position.
    s_host.position = CPoint{30, 30};
    m_display.Present(true);
    EXPECT_EQ(s_host.drawn, 1);
    EXPECT_EQ(m_display.m_rPointer, (CRect{29, 29, 35, 33}));
    EXPECT_EQ(m_gl->PixelAt(30, 30), IndexColor(200));
}

TEST_F(VidPointerGLTest, DrawPointerSkipsTheArrowPointersButNotTheirUnderlay)
{
    m_library.AddCell("CURSORS", datakit::WriteCevV1(OneSequenceCell({Solid(6, 4, 200)})));
    m_library.AddCell("HALO", datakit::WriteCevV1(OneSequenceCell({Solid(2, 2, 50)})));
    CVidCell arrows("CURSORS"), halo("HALO");
    m_display.SetPointerCell(&arrows, 3);
    m_display.m_pPointerUnderlay = &halo;
    m_display.m_nPointerShown = 1;
    EXPECT_TRUE(m_display.DrawPointer());
    DrawFlush();
    EXPECT_EQ(m_gl->PixelAt(100, 80), IndexColor(50));
    EXPECT_EQ(m_gl->PixelAt(103, 82), kBlue);
    EXPECT_EQ(m_display.m_rPointer, CRect{});
    EXPECT_TRUE(s_host.reported.empty());
}

TEST_F(VidPointerGLTest, DrawPointerNumberIsRightAlignedInTheFrame)
{
    AddNumerals(m_library);
    m_library.AddCell("BADGE", datakit::WriteCevV1(OneSequenceCell({Solid(40, 40, 100)})));
    m_library.AddCell("GEM", datakit::WriteCevV1(OneSequenceCell({Solid(8, 8, 100)})));
    CVidCell badge("BADGE"), gem("GEM");
    m_display.m_nPointerShown = 1;

    // 12 at (100, 100): "2" ends 2 pixels inside the right edge, "1" left
    // of it, both 2 pixels above the bottom edge (40 - 5 - 2).
    s_host.position = CPoint{100, 100};
    m_display.SetPointerCell(&badge, 12);
    ASSERT_TRUE(m_display.DrawPointer());
    // 0 draws no numerals.
    s_host.drawn = 0;
    s_host.position = CPoint{20, 100};
    m_display.SetPointerCell(&badge, 0);
    ASSERT_TRUE(m_display.DrawPointer());
    // A frame under 32 x 32 counts as 32 x 32: the numeral sits 32 - 2 - 4
    // from its left edge, outside the frame itself.
    s_host.drawn = 0;
    s_host.position = CPoint{180, 20};
    m_display.SetPointerCell(&gem, 7);
    ASSERT_TRUE(m_display.DrawPointer());
    EXPECT_EQ(m_display.m_rPointer, (CRect{180, 20, 196, 36}));  // extended by 16
    DrawFlush();

    const int y = 100 + 33 + 2;
    EXPECT_EQ(m_gl->PixelAt(134 + 1, y), IndexColor(10 + 20 * 2));
    EXPECT_EQ(m_gl->PixelAt(134 + 3, y), IndexColor(10 + 20 * 2));
    EXPECT_EQ(m_gl->PixelAt(130 + 1, y), IndexColor(10 + 20 * 1));
    EXPECT_EQ(m_gl->PixelAt(126 + 1, y), IndexColor(100));  // nothing further left
    EXPECT_EQ(m_gl->PixelAt(138, y), IndexColor(100));
    EXPECT_EQ(m_gl->PixelAt(20 + 35, y), IndexColor(100));
    EXPECT_EQ(m_gl->PixelAt(20 + 31, y), IndexColor(100));
    // The small frame's numeral: clipped to the 32 x 32 square, not to the
    // frame, so it shows.
    EXPECT_EQ(m_gl->PixelAt(180 + 27, 20 + 27), IndexColor(10 + 20 * 7));
    EXPECT_EQ(m_gl->PixelAt(180 + 4, 20 + 4), IndexColor(100));
}

TEST_F(VidPointerGLTest, BlitEffectBufferDrawsTheComposedCellsMirroredAroundTheOffset)
{
    // Two columns of 100, two of 150, two rows.
    m_library.AddCell("SPRITE", datakit::WriteCevV1(OneSequenceCell({PlainFrame(
                                    4, 2, std::string("\x64\x64\x96\x96\x64\x64\x96\x96", 8))})));
    CVidCell sprite("SPRITE");
    ASSERT_TRUE(m_display.BeginEffectBuffer(CRect{0, 0, 64, 32}, VIDFLAG_NEAREST));
    // Something else around the sprite, so that a quad reading outside its
    // source shows.
    auto* pixels = reinterpret_cast<uint32_t*>(m_display.GetEffectPixels());
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[y * DrawStreamPitch() / 4 + x] = Rgba(255, 255, 0);
    ASSERT_TRUE(m_display.DrawCellToEffectBuffer(sprite, 10, 5, VIDFLAG_NEAREST, -1));

    const CRect source{10, 5, 14, 7};
    DrawColor(0xFFFFFFFFu);
    ASSERT_TRUE(m_display.BlitEffectBuffer(100, 50, source, 1, 0, kScreen, 0));
    // Mirrored: offset 1 becomes 3, so the quad starts at 117 and the point
    // at the offset stays at 120.
    ASSERT_TRUE(m_display.BlitEffectBuffer(120, 60, source, 1, 0, kScreen, VIDFLAG_MIRROR_X));
    ASSERT_TRUE(m_display.BlitEffectBuffer(140, 70, source, 0, 0, kScreen, VIDFLAG_MIRROR_Y));
    DrawFlush();

    EXPECT_EQ(m_gl->PixelAt(99, 50), IndexColor(100));
    EXPECT_EQ(m_gl->PixelAt(100, 51), IndexColor(100));
    EXPECT_EQ(m_gl->PixelAt(101, 50), IndexColor(150));
    EXPECT_EQ(m_gl->PixelAt(102, 51), IndexColor(150));
    EXPECT_EQ(m_gl->PixelAt(103, 50), kBlue);
    for (int x = 117; x < 121; ++x)
        EXPECT_EQ(m_gl->PixelAt(x, 60), IndexColor(x < 119 ? 150 : 100)) << x;
    EXPECT_EQ(m_gl->PixelAt(121, 60), kBlue);
    // Vertical mirroring keeps the rows within the source.
    EXPECT_EQ(m_gl->PixelAt(140, 68), IndexColor(100));
    EXPECT_EQ(m_gl->PixelAt(143, 69), IndexColor(150));
    EXPECT_EQ(m_gl->PixelAt(140, 70), kBlue);
}

namespace {
class VidEffectBufferTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        UseScreen(640, 480);
        VidSetImageDisplay(&m_display);
    }
    void TearDown() override
    {
        VidSetImageDisplay(nullptr);
        FakeDrawTest::TearDown();
    }
    CVidDisplay m_display;
    ImageTestLibrary m_library;
};
}

TEST_F(VidEffectBufferTest, BlitEffectBufferMirrorsTheOffset)
{
    const CRect source{8, 4, 16, 8};  // 8 x 4
    EXPECT_FALSE(m_display.BlitEffectBuffer(100, 50, source, 2, 1, CRect{0, 0, 640, 480}, 0));  // no buffer yet
    ASSERT_TRUE(m_display.BeginEffectBuffer(CRect{0, 0, 32, 16}, VIDFLAG_NEAREST));
    int originX = 0, originY = 0;
    DrawGetStreamOrigin(0, originX, originY);
    struct Case {
        uint32_t flags;
        int left, top;   // where the quad lands
        int u, v;        // texture corner at its top-left
    };
    const Case cases[] = {
        {0, 98, 49, 8, 4},
        {VIDFLAG_MIRROR_X, 94, 49, 16, 4},
        {VIDFLAG_MIRROR_Y, 98, 47, 8, 8},
        {VIDFLAG_MIRROR_X | VIDFLAG_MIRROR_Y, 94, 47, 16, 8},
    };
    for (const Case& c : cases) {
        const int first = DrawGetVertexTotal();
        ASSERT_TRUE(m_display.BlitEffectBuffer(100, 50, source, 2, 1, CRect{0, 0, 640, 480}, c.flags));
        ASSERT_EQ(DrawGetVertexTotal() - first, 6) << c.flags;
        const DrawVertexData& corner = DrawGetVertices()[first];
        EXPECT_EQ(corner.x, c.left) << c.flags;
        EXPECT_EQ(corner.y, c.top) << c.flags;
        EXPECT_EQ(corner.u, originX + c.u) << c.flags;
        EXPECT_EQ(corner.v, originY + c.v) << c.flags;
        EXPECT_EQ(DrawGetVertices()[first + 5].x, c.left + 8) << c.flags;
    }
    // The quad is blended and textured from the buffer's streaming texture.
    EXPECT_NE(DrawGetListEntry(DrawGetListLength() - 1).state & DRAW_BLEND_BIT, 0u);
}

TEST_F(VidEffectBufferTest, CellsAndMasksAreDecodedIntoTheBufferOnly)
{
    m_library.AddCell("SPRITE", datakit::WriteCevV1(OneSequenceCell({Solid(2, 1, 200)})));
    // Mask: 128 is its compressed-colour index (halves the alpha), 5 clears it.
    datakit::CevV1 mask = OneSequenceCell({PlainFrame(2, 1, std::string("\x80\x05", 2))});
    mask.rleColor = 128;
    m_library.AddCell("MASK", datakit::WriteCevV1(mask));
    CVidCell sprite("SPRITE"), shade("MASK");

    ASSERT_TRUE(m_display.BeginEffectBuffer(CRect{100, 50, 132, 66}, 0));
    const int before = DrawGetVertexTotal();
    ASSERT_TRUE(m_display.DrawCellToEffectBuffer(sprite, 110, 52, 0, -1));
    ASSERT_TRUE(m_display.DrawCellToEffectBuffer(sprite, 120, 52, VIDFLAG_CALLER_ALPHA, 55));
    ASSERT_TRUE(m_display.DrawCellMaskToEffectBuffer(shade, 110, 52, 0, -1));
    EXPECT_EQ(DrawGetVertexTotal(), before);  // decoded only, nothing queued

    const auto* pixels = reinterpret_cast<const uint32_t*>(m_display.GetEffectPixels());
    auto at = [&](int x, int y) { return pixels[size_t(y - 50) * DrawStreamPitch() / 4 + size_t(x - 100)]; };
    const uint32_t color = IndexColor(200) & 0xFFFFFFu;
    EXPECT_EQ(at(110, 52), color | 0x7Fu << 24);  // 255 x 128 / 256
    EXPECT_EQ(at(111, 52), color);                // alpha cleared, colour kept
    EXPECT_EQ(at(112, 52), 0u);
    EXPECT_EQ(at(120, 52) >> 24, 200u);           // transparency 55
    EXPECT_EQ(at(121, 52) >> 24, 200u);
}
