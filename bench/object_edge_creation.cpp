// The edge search of a script that makes a creature unseen at the edge of
// the view, over a 320 x 320 search map whose explore map is fully seen (so
// no spot is taken and every candidate is visited), one search per
// iteration, against a baseline loop in the same run that visits the same
// candidate points and reads the same explore cells directly.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Times one actor's edge search against a hand-written walk over the same view border. Both
// benchmarks share one scene, built on first use and kept for the whole process. The walk supplies
// the baseline twice: as a benchmark of its own, and as a cached average that the search benchmark
// divides its own mean time by. That average is taken before the search loop begins, so the ratio
// does not depend on the other benchmark having run.
constexpr int kAreaWidth = 5120, kAreaHeight = 3840;
constexpr int kSpace = 3;
constexpr int kStep = 10;

// Every pixel holds palette index 1, so the search map is uniform and no candidate differs from
// another by terrain.
std::string SearchBitmap()
{
    datakit::BmpImage image;
    image.width = SEARCH_GRID_SIZE;
    image.height = SEARCH_GRID_SIZE;
    image.bits = 4;
    for (int i = 0; i < 16; ++i)
        image.palette.push_back(uint32_t(i) * 0x010101u);
    image.pixels.assign(size_t(SEARCH_GRID_SIZE) * SEARCH_GRID_SIZE, 1);
    return datakit::WriteBmp(image);
}

struct EdgeScene {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    CGameAIBase* actor = nullptr;
    CPoint target;

    EdgeScene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-edge";
        std::filesystem::create_directories(root / "override");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the app starts and the search map is loaded by the same name.
        std::ofstream(root / "override" / "EDGESR.bmp", std::ios::binary) << SearchBitmap();
        app = BenchStartApp(root.c_str(), root.c_str(), true);
        CVasGame* game = app->m_pGame;
        area = new CGameArea(0);
        area->m_resourceName = "EDGE";
        game->m_gameAreas[0] = area;
        game->SetVisibleAreaIndex(0);
        area->m_searchMap.Load(area, "EDGESR");
        area->m_visibility.Init(kAreaWidth, kAreaHeight);
        // One point per 32-unit cell is enough: 160 by 120 cells cover the area.
        for (int y = 0; y < kAreaHeight; y += 32)
            for (int x = 0; x < kAreaWidth; x += 32)
                area->m_visibility.SetCellAt(CPoint(x, y), 1);
        area->m_view.m_screenRect = CRect(0, 0, 1280, 720);
        area->m_view.SetViewPosition(1600, 1600, false);
        actor = new CGameAIBase;
        uint32_t id = 0;
        game->m_objectRegistry.Add(&id, actor, 0);
        actor->m_id = int32_t(id);
        actor->AddToArea(area, CPoint(2000, 2000), 0, DRAW_LIST_FRONT);
        // The position is read back rather than assumed to be 1600, 1600, so the target is the
        // centre of the 1280 by 720 view wherever it ended up.
        const CPoint at = area->m_view.GetViewPosition();
        target = CPoint(at.x + 640, at.y + 360);
    }
};

EdgeScene& TheEdgeScene()
{
    static EdgeScene* s_scene = new EdgeScene;
    return *s_scene;
}

// The same candidates in the same order, each reading its explore cell and,
// where it is not seen, its search cell.
int VisitCandidates(const CGameArea& area, int32_t r, int32_t side)
{
    const CAreaView& view = area.m_view;
    const CPoint at = view.GetViewPosition();
    const int32_t x0 = std::max(at.x, 0) + view.m_screenRect.left, y0 = std::max(at.y, 0) + view.m_screenRect.top;
    const int32_t w = view.m_screenRect.Width(), h = view.m_screenRect.Height(), longest = std::max(w, h);
    const CAreaVisibilityMap& seen = area.m_visibility;
    int visited = 0;
    // Tries one offset on all four sides, beginning at the current side. Four steps modulo 4 bring
    // side back to its start, so each call uses the same side order. Offsets past the height skip
    // the left and right sides.
    auto visit = [&](int32_t o) {
        for (int n = 0; n < 4; ++n, side = (side + 1) & 3) {
            CPoint q;
            if (side == 0 && o < w)
                q = CPoint(x0 + o, y0);
            else if (side == 1 && o < w)
                q = CPoint(x0 + o, y0 + h);
            else if (side == 2 && o < h)
                q = CPoint(x0, y0 + o);
            else if (side == 3 && o < h)
                q = CPoint(x0 + w, y0 + o);
            else
                continue;
            ++visited;
            const int32_t index = q.x / 32 + seen.GetWidth() * (q.y / 32);
            // The top bit is masked off before the test. In this scene each cell holds 1, so the
            // search cost is not read and visited stays a pure count.
            if ((seen.GetCellAtIndex(index) & 0x7FFF) == 0)
                visited += area.m_searchMap.GetCellCostWithFootprint(SearchCellOfPoint(q), nullptr, kSpace, nullptr, 1);
        }
    };
    // With r = 333 and a longest side of 1280, the offsets run 333, 343 and so on to 1273, then
    // wrap to 3 and end at 323. That gives 128 offsets, 72 of them below 720, so 400 points.
    for (int32_t k = 0; k < longest; k += kStep)
        visit((k + r) % longest);
    // A second pass covers offsets 0 to 330, all below 720: 34 offsets on four sides add 136
    // points, 536 in total.
    for (int32_t o = 0; o < r; o += kStep)
        visit(o);
    return visited;
}

double BaselineSeconds()
{
    // The static initialiser runs once, so later calls return the same average of 2000 walks.
    static const double s_seconds = [] {
        EdgeScene& scene = TheEdgeScene();
        const int repeats = 2000;
        const auto start = std::chrono::steady_clock::now();
        int sum = 0;
        for (int i = 0; i < repeats; ++i)
            sum += VisitCandidates(*scene.area, 333, 1);
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
    }();
    return s_seconds;
}

void BM_EdgeCandidatesBaseline(benchmark::State& state)
{
    EdgeScene& scene = TheEdgeScene();
    int visited = 0;
    for (auto _ : state) {
        visited = VisitCandidates(*scene.area, 333, 1);
        benchmark::DoNotOptimize(visited);
    }
    BenchCheck(state, visited > 0, "no candidate was visited");
}
BENCHMARK(BM_EdgeCandidatesBaseline)->Unit(benchmark::kMicrosecond);

void BM_EdgeSearchAllSeen(benchmark::State& state)
{
    EdgeScene& scene = TheEdgeScene();
    const double baseline = BaselineSeconds();
    double total = 0;
    bool found = false;
    for (auto _ : state) {
        CPoint spot;
        const auto start = std::chrono::steady_clock::now();
        // Once true, found stays true, so a single taken spot in any iteration fails the check
        // after the loop.
        found = found || scene.actor->FindEdgeSpot(*scene.area, scene.target, kSpace, false, spot);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    BenchCheck(state, !found, "a spot was taken on a fully seen map");
    const double each = total / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ratio_to_baseline"] = baseline > 0 ? each / baseline : 0;
}
BENCHMARK(BM_EdgeSearchAllSeen)->Unit(benchmark::kMicrosecond);

} // namespace
