// Resource textures made through the draw layer on a real GL context, drawn
// and read back. A program of its own: run in one process with the other
// resource tests under ctest, the leak checker's tracer crashed at exit.

#include "pellix/res/CResMosaic.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/ResDrawTextures.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidScreen.h"
#include "tests/support/GLContext.h"
#include "tests/support/DrawLayerScene.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/PvrtcWriter.h"
#include "tools/datakit/PvrzWriter.h"

#include <cstdio>

namespace {

class ResDrawTexturesTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
        ResInstallDrawTextureHooks();
    }
    void TearDown() override
    {
        CResPVR::ReleaseAll();
        ResSetTextureHooks(ResTextureHooks{});
        GLTest::TearDown();
    }
    // Draws a texture slot of w x h texels over `screen`, then flushes.
    static void Draw(int slot, const VidRect& screen, int w, int h)
    {
        DrawBindTexture(slot);
        DrawColor(0xFFFFFFFFu);
        DrawTexturedQuad(screen, VidRect{0, 0, w, h});
        DrawFlush();
    }
    std::string Pixel(int x, int y) const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", m_gl->PixelAt(x, y));
        return text;
    }
};

} // namespace

TEST_F(ResDrawTexturesTest, PvrtcPageAndMosaicUploadAndDraw)
{
    // 8 x 8 texels; every block row: red, 3/8 blue, 5/8 blue, blue.
    datakit::PvrtcBlock block{0xE4E4E4E4u, datakit::PvrtcOpaqueA(31, 0, 0), datakit::PvrtcOpaqueB(0, 0, 31)};
    const std::string image = datakit::WritePvrtc(2, 2, std::vector<datakit::PvrtcBlock>(4, block));
    CResPVR page;
    const std::string pvrz = datakit::WritePvrz({3, 8, 8, "meta", image});
    page.SetData(const_cast<char*>(pvrz.data()), int(pvrz.size()), false, true);
    page.m_nFilter = kResFilterNearest;
    ASSERT_NE(page.GetTexture(), nullptr);
    ASSERT_NE(page.m_nTexture, 0);
    Draw(page.m_nTexture, VidRect{0, 0, 64, 64}, 8, 8);
    // Each texel covers 8 x 8 pixels (PixelAt gives 0xAABBGGRR).
    EXPECT_EQ(Pixel(4, 4), "FF0000FF");
    EXPECT_EQ(Pixel(12, 20), "FF5F009F");
    EXPECT_EQ(Pixel(20, 60), "FF9F005F");
    EXPECT_EQ(Pixel(60, 36), "FFFF0000");
    EXPECT_EQ(Pixel(100, 100), "00000000");

    // A mosaic's image goes up in the display's channel order. (One test:
    // starting the draw layer on the software renderer takes seconds.)
    datakit::MosV1 mos;
    mos.width = 2;
    mos.height = 1;
    mos.columns = 1;
    mos.rows = 1;
    mos.blockSize = 2;
    mos.palettes = {{0x00FF8000u, 0x000040C0u}};
    mos.pixels = {{1, 0}};
    const std::string data = datakit::WriteMosV1(mos);
    CResMosaic mosaic;
    mosaic.SetData(const_cast<char*>(data.data()), int(data.size()), false, true);
    ASSERT_NE(mosaic.Demand(), nullptr);
    ASSERT_NE(mosaic.m_nTexture, 0);
    Draw(mosaic.m_nTexture, VidRect{0, 128, 32, 144}, 2, 1);
    EXPECT_EQ(Pixel(4, 136), "FFC04000");    // entry 1: red 0, green 0x40, blue 0xC0
    EXPECT_EQ(Pixel(28, 136), "FF0080FF");   // entry 0: red 0xFF, green 0x80
    mosaic.DropData();
    EXPECT_EQ(mosaic.m_nTexture, 0);
}
