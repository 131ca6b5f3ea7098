// The area map screen's DrawMap over an area of 80 x 60 explored-map cells
// (2560 x 1920 pixels), a disc of it explored so that the fog has edges:
// the small map centred with the area's tint, a fog cell for every map
// cell, the view's outline. The baseline, in the same run, draws the same
// picture into the same clip and the same fog cells through the visibility
// map's cell drawer into the same rectangles. Each iteration draws one
// frame of each, ending with glFinish; printed: the ratio (target within
// 1.3x) and the processor time of one DrawMap frame.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchPairedFrames.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidMosaicImage.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenMap.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/TisWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kTilesAcross = 40, kTilesDown = 30; // 80 x 60 map cells
constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kMapWidth = 320, kMapHeight = 240; // the small map, an eighth
const char* const kArea = "AR7480";

struct MapScene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    CScreenMap* screen = nullptr;
    CVidMosaicImage picture;
    std::string image;
    CRect rect{0, 0, kScreenWidth, kScreenHeight};
    int32_t explored = 0;
    bool ok = false;
    const char* failure = "no GL context";

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    void WriteFiles()
    {
        datakit::WedOverlay ground{kTilesAcross, kTilesDown, kArea};
        ground.entries.assign(size_t(kTilesAcross) * kTilesDown, datakit::WedTileEntry{0, 1});
        ground.lookup = {0};
        Write(std::string(kArea) + ".wed", datakit::WedFile({ground}, 0));
        datakit::TisTile tile;
        tile.palette.assign(256, 0x808080);
        tile.pixels.assign(64 * 64, 0);
        Write(std::string(kArea) + ".tis", datakit::WriteTisTiles({tile}));
        const int w = kTilesAcross * 64, h = kTilesDown * 64;
        Write(std::string(kArea) + "LM.bmp", datakit::WriteUniformBmp(w / 16, h / 16, 8));
        Write(std::string(kArea) + "HT.bmp", datakit::WriteUniformBmp(w / 16, h / 12, 8));
        Write(std::string(kArea) + "SR.bmp", datakit::WriteUniformBmp(w / 16, h / 12, 4));
        // The small map in 64-pixel blocks, each block a shade of its own.
        datakit::MosV1 map;
        map.width = kMapWidth;
        map.height = kMapHeight;
        map.columns = uint16_t((kMapWidth + 63) / 64);
        map.rows = uint16_t((kMapHeight + 63) / 64);
        for (int block = 0; block < map.columns * map.rows; ++block) {
            map.palettes.push_back(std::vector<uint32_t>(256, 0x206020 + 0x040404 * uint32_t(block % 16)));
            map.pixels.push_back(std::vector<uint8_t>(64 * 64, 0));
        }
        Write(std::string(kArea) + ".mos", datakit::WriteMosV1(map));
    }

    MapScene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-area-map";
        std::filesystem::create_directories(root / "override");
        WriteFiles();
        app = BenchStartApp(root.c_str(), root.c_str(), true);
        if (!context.Open(kScreenWidth, kScreenHeight))
            return;
        CVasGame* game = app->m_pGame;
        area = new CGameArea(0);
        area->m_resourceName = kArea;
        game->m_gameAreas[0] = area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, kArea, 8).Text(0x94, kArea, 8);
        image = writer.Image();
        failure = "the area did not load";
        if (!area->LoadFromFile(image.data(), uint32_t(image.size()), 0))
            return;
        game->SetVisibleAreaIndex(0);
        failure = "no viewport or display";
        if (area->m_view.InitViewport(CRect(0, 0, kScreenWidth, kScreenHeight)) != 1 || app->GetDisplay() == nullptr)
            return;
        area->m_view.m_viewPosition = CPoint(400, 300);
        app->GetDisplay()->m_vid.Install();
        DrawResetState();

        // A disc of explored cells in the middle: its rim gives the fog's
        // edge codes, the rest is dark or open.
        CAreaVisibilityMap& fog = area->m_visibility;
        // The map keeps one cell past the area's last full one: sized so
        // that it holds 80 x 60.
        fog.Init((kTilesAcross * 2 - 1) * CAreaVisibilityMap::CELL_PIXELS,
                 (kTilesDown * 2 - 1) * CAreaVisibilityMap::CELL_PIXELS);
        failure = "the explored map is not 80 x 60 cells";
        if (fog.GetWidth() != kTilesAcross * 2 || fog.GetHeight() != kTilesDown * 2)
            return;
        for (int y = 0; y < fog.GetHeight(); ++y)
            for (int x = 0; x < fog.GetWidth(); ++x) {
                const int dx = x - fog.GetWidth() / 2, dy = y - fog.GetHeight() / 2;
                if (dx * dx + dy * dy <= 24 * 24) {
                    fog.SetExplored(CPoint(x * CAreaVisibilityMap::CELL_PIXELS, y * CAreaVisibilityMap::CELL_PIXELS));
                    ++explored;
                }
            }

        screen = app->m_pScreenMap;
        screen->SetArea(area);
        picture.SetResRef(kArea);
        failure = "no small map";
        ok = picture.GetSize().x == kMapWidth && explored > 0;
    }
};

MapScene& TheMapScene()
{
    static MapScene* s_scene = new MapScene;
    return *s_scene;
}

void MapFrame(MapScene& scene, int32_t& result)
{
    DrawResetState();
    result = scene.screen->DrawMap(scene.rect);
    DrawFlush();
    glFinish();
}

// The same picture and fog cells drawn straight: the centred picture's
// rectangle, the tint, and one DrawFogCell per map cell at its share of it.
void PictureAndCellsFrame(MapScene& scene)
{
    DrawResetState();
    const CRect& rect = scene.rect;
    const VidPoint size = scene.picture.GetSize();
    const int32_t left = rect.left + ((rect.Width() - size.x) >> 1);
    const int32_t top = rect.top + ((rect.Height() - size.y) >> 1);
    const CRect drawn(std::max(left, rect.left), std::max(top, rect.top),
                      std::max(left, rect.left) + std::min(size.x, rect.Width()),
                      std::max(top, rect.top) + std::min(size.y, rect.Height()));
    const VidRect clip{drawn.left, drawn.top, drawn.right, drawn.bottom};
    DrawColor(0xFFFFFFFFu);
    scene.picture.Render(left, top, 0, clip, VIDFLAG_KEEP_COLOR);
    CVidDisplay* vid = &scene.app->GetDisplay()->m_vid;
    const CAreaVisibilityMap& fog = scene.area->m_visibility;
    const int32_t across = fog.GetWidth(), down = fog.GetHeight();
    const int32_t w = drawn.Width(), h = drawn.Height();
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    for (int32_t i = 0; i < down; ++i)
        for (int32_t j = 0; j < across; ++j) {
            const uint8_t code = fog.GetCellEdges(j + i * across);
            const uint8_t codes[4] = {code, code, code, code};
            const int32_t x0 = drawn.left + j * w / across, y0 = drawn.top + i * h / down;
            CAreaVisibilityMap::DrawFogCell(vid, x0, y0, drawn, codes, drawn.left + (j + 1) * w / across - x0,
                                            drawn.top + (i + 1) * h / down - y0, 0);
        }
    DrawDisable(GL_BLEND);
    DrawPopState();
    DrawFlush();
    glFinish();
}

void BM_PictureAndFogCellsBaseline(benchmark::State& state)
{
    MapScene& scene = TheMapScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { PictureAndCellsFrame(scene); }) > 0, "nothing was drawn"))
            break;
}
BENCHMARK(BM_PictureAndFogCellsBaseline)->Unit(benchmark::kMillisecond);

void BM_DrawAreaMap(benchmark::State& state)
{
    MapScene& scene = TheMapScene();
    if (!scene.ok) {
        state.SkipWithError(scene.failure);
        return;
    }
    int32_t result = 0;
    MapFrame(scene, result);
    PictureAndCellsFrame(scene);
    BenchPairedFrames timing;
    for (auto _ : state) {
        long drawn = 0, baseline = 0;
        timing.Run(state, [&] { MapFrame(scene, result); }, [&] { PictureAndCellsFrame(scene); }, drawn, baseline);
        // The map drew the picture and every fog cell the baseline drew, and
        // its outline besides.
        if (!BenchCheck(state, result == 1 && baseline > 0 && drawn > baseline, "the map was not drawn"))
            break;
    }
    state.counters["cells"] = double(scene.area->m_visibility.GetWidth() * scene.area->m_visibility.GetHeight());
    state.counters["explored"] = double(scene.explored);
    timing.Publish(state, {{"ratio_to_cells", "<=", 1.3}});
}
BENCHMARK(BM_DrawAreaMap)->Unit(benchmark::kMillisecond);

} // namespace
