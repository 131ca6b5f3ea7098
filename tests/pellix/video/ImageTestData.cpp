/*
 * Builds parsed image resources from raw bytes and offers them to the image code by name or page
 * number. Each Add method stores a copy of the bytes, parses a new resource from that copy and,
 * except for tile sets, records it in a file-wide table that the lookup lambdas read. The tables
 * are shared by all ImageTestLibrary objects and emptied by the destructor, so tests keep one
 * library alive at a time. The remaining functions make palette, cell and frame data for the
 * writers, and the fixture paints the background before a test draws.
 */
#include "tests/pellix/video/ImageTestData.h"

#include "pellix/video/DrawQuads.h"
#include "tests/support/DrawLayerScene.h"

#include <gtest/gtest.h>

namespace {
// These maps do not own what they point to; the vectors below do. Adding a name twice redirects
// the lookup to the newer resource, while the older one stays alive and pointers to it remain
// valid until the library is destroyed.
std::map<std::string, CResCell*> s_cells;
std::map<std::string, CResMosaic*> s_mosaics;
std::map<std::string, CResBitmap*> s_bitmaps;
std::map<std::string, CResPng*> s_pngs;
std::map<int, CResPVR*> s_pages;
std::vector<std::unique_ptr<CResCell>> s_ownedCells;
std::vector<std::unique_ptr<CResMosaic>> s_ownedMosaics;
std::vector<std::unique_ptr<CResBitmap>> s_ownedBitmaps;
std::vector<std::unique_ptr<CResPng>> s_ownedPngs;
std::vector<std::unique_ptr<CResPVR>> s_ownedPages;

// Uses find because operator[] would insert a null entry for an unknown name.
template <class T>
T* Find(std::map<std::string, T*>& map, const char* name)
{
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}
}

ImageTestLibrary::ImageTestLibrary()
{
    VidResourceLookups lookups;
    lookups.cell = [](const char* name) { return Find(s_cells, name); };
    lookups.mosaic = [](const char* name) { return Find(s_mosaics, name); };
    lookups.bitmap = [](const char* name) { return Find(s_bitmaps, name); };
    lookups.png = [](const char* name) { return Find(s_pngs, name); };
    lookups.page = [](int number) {
        auto it = s_pages.find(number);
        return it == s_pages.end() ? nullptr : it->second;
    };
    VidSetResourceLookups(lookups);
}

// The lookups go first so that nothing can be found while it is being destroyed, and ReleaseAll
// runs while the pages still exist. The members follow after this body, in reverse order of
// declaration: tile sets, then the bytes, which thus outlive the resources parsed from them.
ImageTestLibrary::~ImageTestLibrary()
{
    VidSetResourceLookups(VidResourceLookups{});
    CResPVR::ReleaseAll();
    s_cells.clear();
    s_mosaics.clear();
    s_bitmaps.clear();
    s_pngs.clear();
    s_pages.clear();
    s_ownedCells.clear();
    s_ownedMosaics.clear();
    s_ownedBitmaps.clear();
    s_ownedPngs.clear();
    s_ownedPages.clear();
}

// Each string sits in its own allocation, so its data() pointer survives growth of the vector.
// Strings stored directly could move, and a short one keeps its characters inside the object.
std::string& ImageTestLibrary::Keep(const std::string& bytes)
{
    m_bytes.push_back(std::make_unique<std::string>(bytes));
    return *m_bytes.back();
}

CResCell* ImageTestLibrary::AddCell(const std::string& name, const std::string& bytes)
{
    auto cell = std::make_unique<CResCell>();
    const std::string& kept = Keep(bytes);
    // A failed parse marks the test as failed but does not stop it; the cell is registered and
    // returned all the same.
    EXPECT_TRUE(cell->ParseBytes(reinterpret_cast<const uint8_t*>(kept.data()), kept.size()));
    s_cells[name] = cell.get();
    s_ownedCells.push_back(std::move(cell));
    return s_ownedCells.back().get();
}

CResMosaic* ImageTestLibrary::AddMosaic(const std::string& name, const std::string& bytes)
{
    auto mosaic = std::make_unique<CResMosaic>();
    const std::string& kept = Keep(bytes);
    EXPECT_TRUE(mosaic->ParseBytes(reinterpret_cast<const uint8_t*>(kept.data()), kept.size()));
    s_mosaics[name] = mosaic.get();
    s_ownedMosaics.push_back(std::move(mosaic));
    return s_ownedMosaics.back().get();
}

CResBitmap* ImageTestLibrary::AddBitmap(const std::string& name, const std::string& bytes)
{
    auto bitmap = std::make_unique<CResBitmap>();
    // Not const here, because the bitmap parser takes a writable pointer. It gets the library's
    // copy, so the caller's bytes cannot change.
    std::string& kept = Keep(bytes);
    EXPECT_TRUE(bitmap->ParseBytes(reinterpret_cast<uint8_t*>(kept.data()), kept.size()));
    s_bitmaps[name] = bitmap.get();
    s_ownedBitmaps.push_back(std::move(bitmap));
    return s_ownedBitmaps.back().get();
}

CResPng* ImageTestLibrary::AddPng(const std::string& name, const std::string& bytes)
{
    auto png = std::make_unique<CResPng>();
    const std::string& kept = Keep(bytes);
    EXPECT_TRUE(png->ParseBytes(reinterpret_cast<const uint8_t*>(kept.data()), kept.size()));
    s_pngs[name] = png.get();
    s_ownedPngs.push_back(std::move(png));
    return s_ownedPngs.back().get();
}

// Tile sets have no lookup, so the returned pointer is the way to reach one.
CResTileSet* ImageTestLibrary::AddTileSet(const std::string& bytes)
{
    auto tiles = std::make_unique<CResTileSet>();
    const std::string& kept = Keep(bytes);
    EXPECT_TRUE(tiles->ParseBytes(reinterpret_cast<const uint8_t*>(kept.data()), kept.size(), true));
    m_tileSets.push_back(std::move(tiles));
    return m_tileSets.back().get();
}

CResPVR* ImageTestLibrary::AddPage(int number, const std::string& bytes)
{
    auto page = std::make_unique<CResPVR>();
    const std::string& kept = Keep(bytes);
    page->SetData(const_cast<char*>(kept.data()), int(kept.size()), false, true);
    s_pages[number] = page.get();
    s_ownedPages.push_back(std::move(page));
    return s_ownedPages.back().get();
}

// Example: entry 200 is red 200, green 55, blue 100. Each entry from 2 on has its own red value,
// so a pixel read back identifies its index.
std::vector<uint32_t> TestPalette()
{
    std::vector<uint32_t> palette(256, 0);
    palette[0] = 0x0000FF00u;  // the green key
    palette[1] = 0;            // shadow
    for (int i = 2; i < 256; ++i)
        palette[i] = uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2);  // red i, green 255-i, blue i/2
    return palette;
}

datakit::CevV1 OneSequenceCell(std::vector<datakit::CevV1Frame> frames)
{
    datakit::CevV1 cev;
    cev.rleColor = 0;
    cev.palette = TestPalette();
    std::vector<uint16_t> cycle;
    // Three frames give the cycle 0, 1, 2. This has to run before the frames are moved out below,
    // since it takes its count from them.
    for (size_t i = 0; i < frames.size(); ++i)
        cycle.push_back(uint16_t(i));
    cev.frames = std::move(frames);
    cev.cycles.push_back(cycle);
    return cev;
}

// The data should hold width x height index bytes, one per pixel; the length is not checked here.
datakit::CevV1Frame PlainFrame(uint16_t width, uint16_t height, std::string data, int16_t cx, int16_t cy)
{
    datakit::CevV1Frame f;
    f.width = width;
    f.height = height;
    f.centerX = cx;
    f.centerY = cy;
    f.plain = true;
    f.data = std::move(data);
    return f;
}

void ImageSceneGLTest::SetUp()
{
    GLTest::SetUp();
    ASSERT_TRUE(StartDrawLayerScene(256, 256));
    DrawDisable(GL_TEXTURE_2D);
    // This colour stays current after the quad, so a test whose quads take the caller's colour has
    // to set its own.
    DrawColor(kBlue);
    DrawRectQuad(kScreen, kScreen);
}

// The draw layer shuts down first, while the base fixture has not yet been torn down.
void ImageSceneGLTest::TearDown()
{
    DrawShutdown();
    GLTest::TearDown();
}
