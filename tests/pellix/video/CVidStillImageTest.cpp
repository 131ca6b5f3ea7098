// Mosaics, PNG images by name, tiles and block-page cells: what they queue.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidImageByName.h"
#include "pellix/video/CVidMosaicImage.h"
#include "pellix/video/CVidTile.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidResTextures.h"
#include "tests/pellix/video/ImageTestData.h"
#include "tests/support/FakeDrawLayer.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/PvrzWriter.h"
#include "tools/datakit/TisWriter.h"

#include "stb_image_write.h"

#include <algorithm>

namespace {
class CVidStillImageTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        DrawSetScreenSize(640, 480);
        DrawResetState();
        VidInstallResTextureHooks(nullptr);
    }
    void TearDown() override
    {
        ResSetTextureHooks(ResTextureHooks{});
        FakeDrawTest::TearDown();
    }
    // The vertices queued since `first`.
    static std::vector<DrawVertexData> Since(int first)
    {
        const DrawVertexData* v = DrawGetVertices();
        return std::vector<DrawVertexData>(v + first, v + DrawGetVertexTotal());
    }
    ImageTestLibrary m_library;
};

std::string TinyPng(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0x80);
    std::string out;
    stbi_write_png_to_func([](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    }, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string OnePage()
{
    datakit::PvrTexture page;
    page.pixelFormat = 3;
    page.width = page.height = 8;
    page.image = std::string(32, '\0');
    return datakit::WritePvrz(page);
}

// Corner range of a quad.
VidRect Bounds(const std::vector<DrawVertexData>& v, bool texture)
{
    VidRect r{100000, 100000, -100000, -100000};
    for (const DrawVertexData& d : v) {
        const int x = texture ? d.u : d.x, y = texture ? d.v : d.y;
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x);
        r.bottom = std::max(r.bottom, y);
    }
    return r;
}
}

TEST_F(CVidStillImageTest, ImageByNamePrefersPngAndSizesOnlyMosaics)
{
    datakit::MosV2 mos;
    mos.width = 300;
    mos.height = 200;
    m_library.AddMosaic("BOTH", datakit::WriteMosV2(mos));
    m_library.AddMosaic("MOSONLY", datakit::WriteMosV2(mos));
    m_library.AddPng("BOTH", TinyPng(3, 2));

    CVidImageByName image;
    image.SetResRef("BOTH");
    EXPECT_EQ(image.m_nKind, CVidImageByName::KIND_PNG);
    VidPoint size{7, 9};
    image.GetSize(size);
    EXPECT_EQ(size.x, 7);
    EXPECT_EQ(size.y, 9);
    EXPECT_FALSE(image.Render(0, 0, 0, VidRect{0, 0, 640, 480}, 0));

    image.SetResRef("MOSONLY");
    EXPECT_EQ(image.m_nKind, CVidImageByName::KIND_MOSAIC);
    image.GetSize(size);
    EXPECT_EQ(size.x, 300);
    EXPECT_EQ(size.y, 200);
    image.SetResRef("NOSUCH");  // nothing found: unchanged
    EXPECT_EQ(image.m_nKind, CVidImageByName::KIND_MOSAIC);
}

TEST_F(CVidStillImageTest, PageMosaicDrawsEachBlockClippedWithItsTone)
{
    m_library.AddPage(4, OnePage());
    datakit::MosV2 mos;
    mos.width = 96;
    mos.height = 16;
    mos.blocks.push_back(datakit::CevV2Block{4, 5, 6, 32, 16, 64, 0});
    m_library.AddMosaic("PAGED", datakit::WriteMosV2(mos));
    CVidMosaicImage image;
    image.SetResRef("paged");
    ASSERT_NE(image.GetRes(), nullptr);
    EXPECT_EQ(image.GetSize().x, 96);

    const int first = DrawGetVertexTotal();
    EXPECT_TRUE(image.Render(10, 20, 0, VidRect{0, 0, 640, 480}, VIDFLAG_GREYSCALE));
    const std::vector<DrawVertexData> v = Since(first);
    ASSERT_EQ(v.size(), 6u);
    const VidRect place = Bounds(v, false), texture = Bounds(v, true);
    EXPECT_EQ(place.left, 74);
    EXPECT_EQ(place.right, 106);
    EXPECT_EQ(place.bottom, 36);
    EXPECT_EQ(texture.left, 5);
    EXPECT_EQ(texture.bottom, 22);
    const DrawListEntry entry = DrawGetListEntry(DrawGetListLength() - 1);
    EXPECT_EQ(entry.state & DRAW_PROGRAM_MASK, 1u);
    EXPECT_EQ(DrawGetStateWord() & DRAW_PROGRAM_MASK, 0u);  // back to the plain program

    // Clipped in proportion, and a clip of zeros draws nothing.
    const int second = DrawGetVertexTotal();
    EXPECT_TRUE(image.Render(10, 20, 0, VidRect{0, 0, 90, 480}, 0));
    EXPECT_EQ(Bounds(Since(second), true).right, 5 + 16);
    const int third = DrawGetVertexTotal();
    EXPECT_TRUE(image.Render(10, 20, 0, VidRect{}, 0));
    EXPECT_EQ(DrawGetVertexTotal(), third);
    EXPECT_FALSE(CVidMosaicImage().Render(0, 0, 0, VidRect{0, 0, 1, 1}, 0));
}

TEST_F(CVidStillImageTest, BlockPageCellDrawsTintedBlocks)
{
    m_library.AddPage(2, OnePage());
    datakit::CevV2 cev;
    cev.frames.push_back(datakit::CevV2Frame{20, 10, 5, 5, 0, 2});
    cev.cycles.push_back(datakit::CevV2Cycle{1, 0});
    cev.blocks.push_back(datakit::CevV2Block{2, 0, 0, 10, 10, 0, 0});
    cev.blocks.push_back(datakit::CevV2Block{2, 10, 0, 10, 10, 10, 0});
    m_library.AddCell("PAGES", datakit::WriteCevV2(cev));
    CVidCell cell("PAGES");
    cell.SetTintColor(0x0000FF);
    const int first = DrawGetVertexTotal();
    ASSERT_TRUE(cell.Render(100, 100, VidRect{0, 0, 640, 480}, nullptr, 0, 0, 128));
    const std::vector<DrawVertexData> v = Since(first);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(Bounds(v, false).left, 95);
    EXPECT_EQ(Bounds(v, false).right, 115);
    EXPECT_EQ(v[0].color, 0x800000FFu);
    EXPECT_EQ(cell.m_pFrame, nullptr);
}

TEST_F(CVidStillImageTest, TilesInPaletteAndPageForms)
{
    CResTileSet* pages = m_library.AddTileSet(datakit::WriteTisPages({{3, 128, 64}, {3, 0, 0}}));
    CVidTile tile;
    tile.SetTileResource(pages, 0);
    EXPECT_FALSE(tile.IsPaletteTile());
    EXPECT_FALSE(tile.Render(-1, 0, 255));  // page tiles are not decoded
    int first = DrawGetVertexTotal();
    tile.DrawQuad(7, 10, 20);
    std::vector<DrawVertexData> v = Since(first);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Bounds(v, true).left, 128);
    EXPECT_EQ(Bounds(v, true).bottom, 128);
    EXPECT_EQ(Bounds(v, false).right, 74);
    EXPECT_EQ((DrawGetListEntry(DrawGetListLength() - 1).state & DRAW_TEX_MASK) >> DRAW_TEX_SHIFT, 7u);

    // Slot 0: an untextured opaque black square, colour restored after.
    DrawColor(0x12345678u);
    first = DrawGetVertexTotal();
    tile.DrawQuad(0, 0, 0);
    v = Since(first);
    ASSERT_EQ(v.size(), 6u);
    for (const DrawVertexData& d : v)
        EXPECT_EQ(d.color, 0xFF000000u);
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    const uint32_t untextured = DrawGetStateWord() & DRAW_TEX_MASK;
    DrawPopState();
    EXPECT_EQ((DrawGetListEntry(DrawGetListLength() - 1).state & DRAW_TEX_MASK), untextured);
    EXPECT_EQ(DrawGetCurrentColor(), 0x12345678u);

    // The tile tone program follows the application's flag.
    VidSetTileTone(true);
    tile.DrawQuad(7, 0, 0);
    EXPECT_EQ(DrawGetListEntry(DrawGetListLength() - 1).state & DRAW_PROGRAM_MASK, 8u);
    VidSetTileTone(false);

    datakit::TisTile full;
    full.palette.assign(256, 0x00FF0000u);
    CVidTile paletted;
    paletted.SetTileResource(m_library.AddTileSet(datakit::WriteTisTiles({full})), 0);
    EXPECT_TRUE(paletted.IsPaletteTile());
    EXPECT_TRUE(paletted.Render(-1, 0, 255));
    CVidTile missing;
    EXPECT_FALSE(missing.Render(-1, 0, 255));
}
