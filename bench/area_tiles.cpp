// The area's tile drawing for a 1920 x 1080 view at zoom 1 over an area of
// palette tiles (eight solid tiles in a repeating pattern), through the
// real application's resource manager and the view's frame render. The
// baseline, in the same run, draws as many 64 x 64 quads from the same
// cached tile textures straight through the draw layer, grouped by texture
// as well as a hand-written loop can. Both end each frame with glFinish, so
// GL's own fill is counted; the view reports its frame time as a ratio to
// the baseline's (target: within 1.5).

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CAreaTileSet.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCellsAcross = 60;
constexpr int kCellsDown = 40;
constexpr int kTiles = 8;

struct Scene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CAreaTileCache cache;
    CGameArea* area = nullptr;
    CVidDisplay display;
    bool ok = false;
    // The baseline's quads: a texture and a screen rectangle each.
    std::vector<std::pair<int, CRect>> quads;

    Scene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-tiles";
        std::filesystem::create_directories(root / "override");
        std::vector<datakit::TisTile> tiles(kTiles);
        for (int i = 0; i < kTiles; ++i) {
            tiles[i].palette.assign(256, 0);
            tiles[i].palette[0] = 0x203040u + uint32_t(i) * 0x101010u;
            tiles[i].pixels.assign(64 * 64, 0);
        }
        std::ofstream(root / "override" / "BTILES.tis", std::ios::binary) << datakit::WriteTisTiles(tiles);
        datakit::WedOverlay ground{kCellsAcross, kCellsDown, "BTILES"};
        for (int i = 0; i < kCellsAcross * kCellsDown; ++i)
            ground.entries.push_back(datakit::WedTileEntry{uint16_t(i % kTiles), 1});
        for (int i = 0; i < kTiles; ++i)
            ground.lookup.push_back(uint16_t(i));
        std::ofstream(root / "override" / "BTILES.wed", std::ios::binary) << datakit::WedFile({ground}, 0);

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        if (!context.Open(kWidth, kHeight))
            return;
        cache.Init();
        area = new CGameArea(0);
        CAreaView& view = area->m_view;
        CAreaView::ComputeZoomLimits(kWidth, kHeight);
        auto* map = dynamic_cast<CResWED*>(dimmGetResByName("BTILES", 1001, 0));
        view.SetTileCache(&cache);
        if (!map || view.LoadTileSets(map, 0, 0) != 1 || view.InitViewport(CRect(0, 0, kWidth, kHeight)) != 1)
            return;
        view.m_viewPosition = CPoint(96, 80);  // partial tiles on every edge
        // One frame converts every tile into its cache slot.
        view.Render(&display);
        DrawFlush();
        CAreaTileSet* set = view.GetTileSet(0);
        for (int r = 0; r < view.m_nTilesInViewDown; ++r)
            for (int c = 0; c < view.m_nTilesInViewAcross; ++c) {
                const int cell = (view.m_firstTile.y + r) * kCellsAcross + view.m_firstTile.x + c;
                const int slot = set->GetRecord(cell % kTiles)->m_nCacheSlot;
                if (slot < 0)
                    return;
                const int x = c * 64 - (64 - view.m_nPartialX), y = r * 64 - (64 - view.m_nPartialY);
                quads.emplace_back(cache.GetTexture(slot), CRect(x, y, x + 64, y + 64));
            }
        std::stable_sort(quads.begin(), quads.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        ok = true;
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

void ViewFrame(Scene& scene)
{
    DrawResetState();
    scene.area->m_view.Render(&scene.display);
    DrawFlush();
    glFinish();
}

void BaselineFrame(const Scene& scene)
{
    DrawResetState();
    DrawColor(0xFFFFFFFFu);
    DrawEnable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    for (const auto& [texture, rect] : scene.quads) {
        DrawBindTexture(texture);
        DrawTexturedQuad(rect, CRect(0, 0, 64, 64));
    }
    DrawFlush();
    glFinish();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_TileQuadsBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or tile map");
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { BaselineFrame(scene); }) == long(scene.quads.size()) * 6,
                        "not every quad was drawn"))
            break;
    state.counters["quads_per_frame"] = double(scene.quads.size());
}
BENCHMARK(BM_TileQuadsBaseline)->Unit(benchmark::kMillisecond);

// Each iteration times one view frame and one baseline frame back to back,
// so that the load of a shared machine weighs on both alike.
void BM_AreaViewTiles(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or tile map");
        return;
    }
    ViewFrame(scene);
    BaselineFrame(scene);
    double view = 0, baseline = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const long drawn = BenchVerticesOf([&] { ViewFrame(scene); });
        view += Seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        const long quads = BenchVerticesOf([&] { BaselineFrame(scene); });
        baseline += Seconds(start);
        state.ResumeTiming();
        if (!BenchCheck(state, quads > 0 && drawn > 0, "the view or the quads drew nothing"))
            break;
    }
    state.counters["tiles_per_frame"] =
        double(scene.area->m_view.m_nTilesInViewAcross * scene.area->m_view.m_nTilesInViewDown);
    state.counters["ratio_to_quads"] = baseline > 0 ? view / baseline : 0.0;
    BenchTargets(state, {{"ratio_to_quads", "<=", 1.5}});
}
BENCHMARK(BM_AreaViewTiles)->Unit(benchmark::kMillisecond);

} // namespace
