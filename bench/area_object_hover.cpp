// The per-frame hover test over an area's doors and containers: 200 objects
// (half doors, half containers) with 12-point outlines, asked for every
// point of a pointer sweep. The baseline runs a plain even-odd
// point-in-polygon loop over the same outlines in the same run; the area
// objects' test reports its time as a ratio to it.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds one shared scene of doors and containers and times two loops over it, each asking every
// sweep point against every object. The scene keeps a polygon in outlines for the object at the
// same index, so both loops work on the same geometry. TheScene builds it on the first call, and
// BaselineSeconds measures the plain loop once, before the hover loop is timed. One pass is 200
// frames of 64 points over 200 objects, or 2,560,000 tests.
constexpr int kObjects = 200;
constexpr int kCorners = 12;
constexpr int kPointsPerFrame = 64;
constexpr int kFrames = 200;

struct Scene {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameObject*> objects;
    std::vector<std::vector<CPoint>> outlines;
    std::vector<CPoint> points;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_hover");
        app = BenchStartApp(root.c_str(), root.c_str(), false);
        CVasGame& game = *app->m_pGame;
        area = new CGameArea(0);
        game.m_gameAreas[0] = area;
        // A party leader selected, so that hovering is asked in full.
        auto* leader = new CGameSprite;
        // The registry writes the new id here. It has to reach m_id before the portrait and the
        // group are set, since both are given the leader by number and not by pointer.
        uint32_t id = 0;
        game.m_objectRegistry.Add(&id, leader, 0);
        leader->m_id = int32_t(id);
        game.m_characterPortraits[0] = leader->m_id;
        game.m_group.Add(leader->m_id);

        // The fixed seed and the wrapping unsigned arithmetic repeat the same layout on every run
        // of a build. The shift drops the low eight bits, which repeat after short periods in a
        // generator of this kind.
        uint32_t seed = 2024;
        const auto next = [&](uint32_t bound) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % bound);
        };
        std::vector<CAreaFileVertex> vertices;
        for (int i = 0; i < kObjects; ++i) {
            const int cx = 40 + next(3000), cy = 40 + next(2200);
            // An index and not a pointer, so it stays right when the growing vector moves its
            // storage.
            const uint32_t first = uint32_t(vertices.size());
            std::vector<CPoint> outline;
            for (int k = 0; k < kCorners; ++k) {
                // An irregular 12-gon, no three corners on a line.
                const double angle = 2 * M_PI * k / kCorners;
                // The radius cycles through 24, 29 and 34, so the farthest corner stays inside the
                // box of 40 pixels either way that both object kinds are given below.
                const int radius = 24 + (k % 3) * 5;
                const CPoint p(cx + int(radius * std::cos(angle)), cy + int(radius * std::sin(angle)));
                vertices.push_back({int16_t(p.x), int16_t(p.y)});
                outline.push_back(p);
            }
            outlines.push_back(outline);
            if (i % 2 == 0) {
                CAreaFileDoor door{};
                door.m_closedFirst = first;
                door.m_closedCount = kCorners;
                door.m_closedBox[0] = int16_t(cx - 40);
                door.m_closedBox[1] = int16_t(cy - 40);
                door.m_closedBox[2] = int16_t(cx + 40);
                door.m_closedBox[3] = int16_t(cy + 40);
                objects.push_back(CGameDoor::Create(area, door, vertices.data(), uint32_t(vertices.size())));
            } else {
                CAreaFileContainer chest{};
                chest.m_type = 2;
                chest.m_outlineFirst = first;
                chest.m_outlineCount = kCorners;
                chest.m_boxLeft = int16_t(cx - 40);
                chest.m_boxTop = int16_t(cy - 40);
                chest.m_boxRight = int16_t(cx + 40);
                chest.m_boxBottom = int16_t(cy + 40);
                objects.push_back(
                    CGameContainer::Create(area, chest, vertices.data(), uint32_t(vertices.size()), nullptr, 0));
            }
        }
        for (int i = 0; i < kFrames * kPointsPerFrame; ++i)
            points.emplace_back(next(3100), next(2300));
    }
};

Scene& TheScene()
{
    // Held by pointer and not deleted, so no engine object is torn down during static destruction
    // at exit.
    static Scene* s_scene = new Scene;
    return *s_scene;
}

bool EvenOdd(const std::vector<CPoint>& polygon, const CPoint& p)
{
    bool inside = false;
    const size_t n = polygon.size();
    // j trails i by one and starts at the last corner, which makes the closing edge the first one
    // tested. An empty polygon never enters the loop and gives false.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const CPoint& a = polygon[i];
        const CPoint& b = polygon[j];
        // The first test takes only edges whose ends lie on different sides of the point's row. It
        // also skips horizontal edges, so the division never sees zero. For the edge (0,0) to
        // (10,10) and the point (2,5) the crossing is at x = 5, and 2 < 5 flips the result.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / double(b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

int BaselineFrames(const Scene& scene)
{
    int hits = 0;
    for (const CPoint& p : scene.points)
        for (const auto& outline : scene.outlines)
            hits += EvenOdd(outline, p);
    return hits;
}

int HoverFrames(const Scene& scene)
{
    int hits = 0;
    // Same loop order as BaselineFrames, so the ratio compares the tests and not two ways of
    // walking the data.
    for (const CPoint& p : scene.points)
        for (const CGameObject* object : scene.objects)
            hits += object->IsOver(p);
    return hits;
}

double BaselineSeconds()
{
    // Measured once per process: the library may call a benchmark function several times with
    // growing iteration counts, and all those calls then divide by the same figure.
    static const double s_seconds = [] {
        // This pass also builds the scene if nothing has yet, which keeps the construction out of
        // the timed pass.
        benchmark::DoNotOptimize(BaselineFrames(TheScene()));  // warm-up
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BaselineFrames(TheScene()));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }();
    return s_seconds;
}

void BM_EvenOddBaseline(benchmark::State& state)
{
    int hits = 0;
    for (auto _ : state) {
        hits = BaselineFrames(TheScene());
        benchmark::DoNotOptimize(hits);
    }
    BenchCheck(state, hits > 0, "no point fell inside an outline");
    // Items are frames, not points or single tests.
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_EvenOddBaseline)->Unit(benchmark::kMillisecond);

void BM_AreaObjectHover(benchmark::State& state)
{
    const double baseline = BaselineSeconds();
    double total = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        hits = HoverFrames(TheScene());
        benchmark::DoNotOptimize(hits);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
    // Run after the loop, so it adds nothing to total.
    const int baselineHits = BaselineFrames(TheScene());
    state.counters["hits"] = hits;
    state.counters["baseline_hits"] = baselineHits;
    // Points fall inside some outlines (the two tests differ on edges).
    BenchCheck(state, hits > 0 && baselineHits > 0, "no point fell inside an object");
    // Mean seconds of one hover pass over the seconds of one plain pass; 2.0 means the objects'
    // test took twice as long.
    state.counters["ratio_to_even_odd"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_AreaObjectHover)->Unit(benchmark::kMillisecond);

} // namespace
