// Cells, mosaics, tiles and bitmaps drawn on a real GL context and read back.

#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidMosaicImage.h"
#include "pellix/video/CVidTile.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidResTextures.h"
#include "pellix/video/VidScreen.h"
#include "tests/pellix/video/ImageTestData.h"
#include "tests/support/GLContext.h"
#include "tests/support/ShaderFolder.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/TisWriter.h"

namespace {
// Adds the texture hooks to the scene. They are installed once the draw layer is running and
// removed before it shuts down.
class VidImagesRenderTest : public ImageSceneGLTest {
protected:
    void SetUp() override
    {
        ImageSceneGLTest::SetUp();
        VidInstallResTextureHooks(nullptr);
    }
    void TearDown() override
    {
        ResSetTextureHooks(ResTextureHooks{});
        ImageSceneGLTest::TearDown();
    }
};
}

TEST_F(VidImagesRenderTest, CellFrameWithItsPaletteAndATint)
{
    // Entries blue, green, red, alpha: 2 = (200, 100, 50), 3 = white.
    datakit::CevV1 cev = OneSequenceCell({PlainFrame(4, 1, std::string("\x02\x03\x00\x02", 4), 1, 0)});
    cev.palette[2] = 50u | 100u << 8 | 200u << 16;
    cev.palette[3] = 0x00FFFFFFu;
    // The palette has to be edited before this call, because the writer turns the structure into
    // bytes here.
    m_library.AddCell("SPRITE", datakit::WriteCevV1(cev));
    CVidCell cell("SPRITE");
    cell.SetTintColor(0x40FF80);  // red 128, green 255, blue 64
    // The frame's centre is (1, 0), so drawing at (11, 10) puts its left pixel at x 10.
    ASSERT_TRUE(cell.Render(11, 10, kScreen, nullptr, 0, VIDFLAG_IMAGE_TINT | VIDFLAG_NEAREST, -1));

    // A second cell over another palette: the table is realised per draw.
    const uint32_t own[4] = {0x0000FF00u, 0, 0, 0x000000FFu};
    // Shares the resource with the first cell but not the palette. Both draws are queued before a
    // single flush, so a table shared between them would show up as wrong colours in one of the
    // rows.
    CVidCell blue("SPRITE");
    blue.SetPaletteEntries(own, 4, 0);
    ASSERT_TRUE(blue.Render(11, 20, kScreen, nullptr, 0, VIDFLAG_NEAREST, -1));
    DrawFlush();

    // Each channel is multiplied by the tint and divided by 256, rounding down: 200 x 128 / 256 =
    // 100, 100 x 255 / 256 = 99, 50 x 64 / 256 = 12. White therefore comes out as 127, 254, 63 and
    // not as the tint itself.
    EXPECT_EQ(m_gl->PixelAt(10, 10), Rgba(100, 99, 12));
    EXPECT_EQ(m_gl->PixelAt(11, 10), Rgba(127, 254, 63));
    EXPECT_EQ(m_gl->PixelAt(12, 10), kBlue);  // the compressed-colour index is transparent
    EXPECT_EQ(m_gl->PixelAt(13, 10), Rgba(100, 99, 12));
    EXPECT_EQ(m_gl->PixelAt(14, 10), kBlue);
    EXPECT_EQ(m_gl->PixelAt(11, 20), Rgba(0, 0, 255));
    EXPECT_EQ(m_gl->PixelAt(10, 20), Rgba(0, 0, 0));  // entry 2 of four: zero
}

TEST_F(VidImagesRenderTest, MosaicAndBitmap)
{
    datakit::MosV1 mos;
    mos.width = 3;
    mos.height = 2;
    mos.columns = mos.rows = 1;
    // Entry 2 is green with some blue in it, so it does not match the key in entry 0 and has to
    // stay visible.
    mos.palettes.push_back({0x0000FF00u, 0x00FF0000u, 0x0000FF00u | 0x40, 0x00123456u});
    mos.pixels.push_back({1, 2, 3, 0, 3, 1});
    m_library.AddMosaic("BACKDROP", datakit::WriteMosV1(mos));
    CVidMosaicImage mosaic;
    mosaic.SetResRef("BACKDROP");
    ASSERT_TRUE(mosaic.Render(50, 50, 0, kScreen, 0));

    // 24 bits, 3 pixels wide: rows of 9 bytes padded to 12.
    datakit::BmpImage bmp;
    bmp.width = 3;
    bmp.height = 2;
    bmp.bits = 24;
    // Channels run blue, green, red and the top row comes first, so the bytes 1, 2, 3 are read
    // back as red 3, green 2, blue 1 at the top left.
    bmp.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    m_library.AddBitmap("GRADIENT", datakit::WriteBmp(bmp));
    CVidBitmapImage bitmap("GRADIENT");
    bitmap.Render(100, 50, kScreen, 0);
    EXPECT_EQ(bitmap.m_nBitDepth, 24);
    DrawFlush();

    EXPECT_EQ(m_gl->PixelAt(50, 50), Rgba(255, 0, 0));
    EXPECT_EQ(m_gl->PixelAt(51, 50), Rgba(0, 255, 0x40));
    EXPECT_EQ(m_gl->PixelAt(52, 50), Rgba(0x12, 0x34, 0x56));
    EXPECT_EQ(m_gl->PixelAt(50, 51), kBlue);  // index 0 under a green key
    EXPECT_EQ(m_gl->PixelAt(52, 51), Rgba(255, 0, 0));
    EXPECT_EQ(m_gl->PixelAt(100, 50), Rgba(3, 2, 1));
    EXPECT_EQ(m_gl->PixelAt(102, 50), Rgba(9, 8, 7));
    // The last pixel of the second row, bytes 16, 17, 18. It comes out right only if the 3 padding
    // bytes per row are skipped.
    EXPECT_EQ(m_gl->PixelAt(102, 51), Rgba(18, 17, 16));
}

TEST_F(VidImagesRenderTest, TileSetInStreamAndSlotAndTheBlackSquare)
{
    datakit::TisTile tile;
    tile.palette = {0x0000FF00u, 0x00FF0000u, 0x0000FF00u, 0x80FF0000u};
    // The tile is solid red except for the next three pixels, each of which covers one special
    // palette case.
    tile.pixels.assign(64 * 64, 1);
    tile.pixels[1] = 2;  // pure green: transparent
    tile.pixels[2] = 3;  // alpha 128: opaque unless kept
    tile.pixels[3] = 0;
    // Two identical tiles, so the streamed and the slotted drawing differ just in their path and
    // flags.
    CResTileSet* tiles = m_library.AddTileSet(datakit::WriteTisTiles({tile, tile}));

    DrawColor(0xFFFFFFFFu);  // tile quads take the caller's colour
    CVidTile streamed;
    streamed.SetTileResource(tiles, 0);
    ASSERT_TRUE(streamed.Render(-1, VIDFLAG_NEAREST, 255));
    // Drawn without blending, so transparent texels replace the blue background with zeros instead
    // of letting it show.
    streamed.DrawQuad(-1, 0, 100);

    CVidTile slotted;
    slotted.SetTileResource(tiles, 1);
    const int slot = DrawCreateTexture(GL_NEAREST, false, 0, false);
    ASSERT_TRUE(slotted.Render(slot, VIDFLAG_KEEP_ALPHA, 255));
    // With blending on, the texel of alpha 0 leaves the background as it was. The one of alpha 128
    // gives red 255 x 128 / 255 = 128 over blue 255 x 127 / 255 = 127, checked with a tolerance of
    // 1 for rounding.
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    slotted.DrawQuad(slot, 100, 100);
    DrawDisable(GL_BLEND);

    // Slot 0 stands for no texture and gives a black square of the tile's size, covering x 180 to
    // 243. Blending is already off again.
    slotted.DrawQuad(0, 180, 100);
    DrawFlush();

    EXPECT_EQ(m_gl->PixelAt(0, 100), Rgba(255, 0, 0));
    EXPECT_EQ(m_gl->PixelAt(1, 100), Rgba(0, 0, 0, 0));  // written as transparent black
    EXPECT_EQ(m_gl->PixelAt(2, 100), Rgba(255, 0, 0));  // alpha 128 made opaque
    EXPECT_EQ(m_gl->PixelAt(3, 100), Rgba(0, 0, 0, 0));   // entry 0, the key
    // The far corner, 0 + 63 and 100 + 63, shows that the quad spans the full 64 x 64; the next
    // column is background again.
    EXPECT_EQ(m_gl->PixelAt(63, 163), Rgba(255, 0, 0));
    EXPECT_EQ(m_gl->PixelAt(64, 100), kBlue);
    EXPECT_EQ(m_gl->PixelAt(100, 100), Rgba(255, 0, 0));
    EXPECT_EQ(m_gl->PixelAt(101, 100), kBlue);
    // Alpha 128 kept: half red over the blue.
    const uint32_t half = m_gl->PixelAt(102, 100);
    EXPECT_NEAR(int(half & 0xFF), 128, 1);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 127, 1);
    EXPECT_EQ(m_gl->PixelAt(180, 100), Rgba(0, 0, 0));
    EXPECT_EQ(m_gl->PixelAt(243, 163), Rgba(0, 0, 0));
    EXPECT_EQ(m_gl->PixelAt(244, 100), kBlue);
}
