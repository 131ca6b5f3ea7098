// The area's whole frame as every screen draws it (RenderWithOverlays) over a
// 1024 x 768 view: the draw lists with 64 objects, the tile layers, the
// black edge bands, the fog with its unexplored half, drag and overlays.
// The baseline, in the same run, draws the tile layers alone
// (CAreaView::Render) over the same view. Both end each frame with
// glFinish; the frame is reported as a ratio to the baseline's (target:
// within 1.5) and as the processor time of one frame.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 768;
constexpr int kTilesAcross = 20;
constexpr int kTilesDown = 16;
constexpr int kObjects = 64;

std::string Bitmap(int width, int height, int bits, uint8_t index)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, 0x808080);
    image.pixels.assign(size_t(width) * height, index);
    return datakit::WriteBmp(image);
}

// A listed object that fills a 24-pixel square at its view position.
class Block : public CGameObject {
public:
    Block() { m_type = kTypeContainer; }
    void Render() override
    {
        const CAreaView& view = m_area->m_view;
        const int x = m_position.x - view.m_lastRenderPosition.x + view.m_viewRect.left;
        const int y = m_position.y - view.m_lastRenderPosition.y + view.m_viewRect.top;
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(0xFF3060C0u);
        DrawRectQuad(CRect(x, y, x + 24, y + 24), view.m_viewRect);
    }
};

struct Scene {
    std::filesystem::path root;
    CTarvonPellix* app = nullptr;
    BenchGLContext context;
    CGameArea* area = nullptr;
    CVidDisplay* display = nullptr;
    std::string image;
    bool ok = false;

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "override" / name, std::ios::binary) << bytes;
    }

    Scene()
    {
        root = std::filesystem::temp_directory_path() / "tarvon-bench-area-frame";
        std::filesystem::create_directories(root / "override");
        datakit::TwoDAWriter master("0");
        master.Columns({"AREA"});
        master.Row("AR7800", {"1"});
        Write("MASTAREA.2da", master.Build());
        datakit::WedOverlay ground{kTilesAcross, kTilesDown, "AR7800"};
        for (uint16_t i = 0; i < kTilesAcross * kTilesDown; ++i) {
            datakit::WedTileEntry entry;
            entry.lookupStart = i;
            ground.entries.push_back(entry);
            ground.lookup.push_back(uint16_t(i % 4));
        }
        Write("AR7800.wed", datakit::WedFile({ground}, 0));
        std::vector<datakit::TisTile> tiles;
        for (uint32_t colour : {0x406080u, 0x608040u, 0x804060u, 0x506070u}) {
            datakit::TisTile tile;
            tile.palette.assign(256, colour);
            tile.pixels.assign(64 * 64, 0);
            tiles.push_back(tile);
        }
        Write("AR7800.tis", datakit::WriteTisTiles(tiles));
        const int width = kTilesAcross * 64, height = kTilesDown * 64;
        Write("AR7800LM.bmp", Bitmap(width / 16, width / 16, 8, 3));
        Write("AR7800HT.bmp", Bitmap(width / 16, height / 12, 8, 8));
        Write("AR7800SR.bmp", Bitmap(width / 16, height / 12, 4, 1));

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        if (!context.Open(kViewWidth, kViewHeight))
            return;
        CVasGame* game = app->m_pGame;
        game->ReadGameOptions();
        game->GetOptions()->m_bShowBlackSpace = 1;
        display = &app->GetDisplay()->m_vid;

        area = new CGameArea(0);
        area->m_resourceName = "AR7800";
        game->m_gameAreas[0] = area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7800", 8).Text(0x94, "AR7800", 8);
        image = writer.Image();
        if (!area->LoadFromFile(image.data(), uint32_t(image.size()), 0))
            return;
        game->SetVisibleAreaIndex(0);
        if (area->m_view.InitViewport(CRect(0, 0, kViewWidth, kViewHeight)) != 1)
            return;
        // The area's top-left corner in view: two edges get their bands.
        area->m_view.m_viewPosition = CPoint(-32, -32);
        for (int i = 0; i < kObjects; ++i) {
            auto* block = new Block;
            uint32_t id = 0;
            if (game->m_objectRegistry.Add(&id, block, 0) != CGameObjectRegistry::kSuccess)
                return;
            block->m_id = int32_t(id);
            block->AddToArea(area, CPoint(40 + (i % 8) * 120, 40 + (i / 8) * 90), 0,
                             i % 2 ? DRAW_LIST_FRONT : DRAW_LIST_BACK);
        }
        area->SortDrawLists();
        // Explored and in sight on the left half; never seen on the right.
        for (int32_t y = 0; y < area->m_visibility.GetHeight(); ++y)
            for (int32_t x = 0; x < area->m_visibility.GetWidth() / 2; ++x)
                area->m_visibility.SetCellAt(CPoint(x * 32, y * 32), 0x8001);
        ok = true;
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

void AreaFrame(Scene& scene)
{
    DrawResetState();
    scene.area->RenderWithOverlays();
    DrawFlush();
    glFinish();
}

void TilesFrame(Scene& scene)
{
    DrawResetState();
    scene.area->m_view.Render(scene.display);
    DrawFlush();
    glFinish();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_TileLayersBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or area");
        return;
    }
    for (auto _ : state)
        if (!BenchCheck(state, BenchVerticesOf([&] { TilesFrame(scene); }) > 0, "the tile layers drew nothing"))
            break;
}
BENCHMARK(BM_TileLayersBaseline)->Unit(benchmark::kMillisecond);

// Each iteration times one whole frame and one baseline frame back to back,
// so that the load of a shared machine weighs on both alike.
void BM_AreaFrameWithOverlays(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context or area");
        return;
    }
    AreaFrame(scene);
    TilesFrame(scene);
    double frame = 0, baseline = 0, processor = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const std::clock_t cpu = std::clock();
        auto start = std::chrono::steady_clock::now();
        const long drawn = BenchVerticesOf([&] { AreaFrame(scene); });
        frame += Seconds(start);
        processor += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        ++frames;
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        const long tiles = BenchVerticesOf([&] { TilesFrame(scene); });
        baseline += Seconds(start);
        state.ResumeTiming();
        // The frame draws the tiles and its objects and overlays over them.
        if (!BenchCheck(state, tiles > 0 && drawn > tiles, "the frame drew no more than its tiles"))
            break;
    }
    state.counters["objects"] = double(kObjects);
    state.counters["ratio_to_tiles"] = baseline > 0 ? frame / baseline : 0.0;
    BenchTargets(state, {{"ratio_to_tiles", "<=", 1.5}});
    state.counters["cpu_ms_per_frame"] = frames > 0 ? processor * 1000.0 / double(frames) : 0.0;
}
BENCHMARK(BM_AreaFrameWithOverlays)->Unit(benchmark::kMillisecond);

} // namespace
