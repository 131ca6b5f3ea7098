// A kind-10 blast ring (random mode) of range 300 at an effects density of
// 250, updated from its first tick to its end in a real area with a search
// map, against a plain loop moving the same points for the same ticks with
// the same fixed-point arithmetic (position, search cell, grid cell), timed
// back to back in the same run. Two rings are measured: the full ring, which
// makes its temporals (each a registered area object with its animation and
// sound), and the same ring with emission off, whose work is the points'
// own: the wall test, the visit grid and the emission rules. Allocations
// are counted per ring update (the link wraps malloc).

#include "bench/support/BenchApp.h"
#include "bench/support/BenchAllocations.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CGameFireball3d.h"
#include "tools/datakit/BmpWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 80;  // 1280 x 960 pixels of open ground
const CPoint kCentre{640, 480};

struct Scene {
    CTarvonPellix* app = nullptr;
    CVasGame* game = nullptr;
    CGameArea* area = nullptr;

    Scene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-blast-ring";
        std::filesystem::create_directories(root / "override");
        datakit::BmpImage image;
        image.width = image.height = kCells;
        image.bits = 4;
        for (int i = 0; i < 16; ++i)
            image.palette.push_back(uint32_t(i) * 0x000F0F0Fu);
        image.pixels.assign(size_t(kCells) * kCells, 1);
        std::ofstream(root / "override" / "RINGSR.bmp", std::ios::binary) << datakit::WriteBmp(image);

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        game = app->m_pGame;
        game->GetOptions()->m_nAreaEffectsDensity = 250;
        area = new CGameArea(0);
        game->m_gameAreas[0] = area;
        game->SetVisibleAreaIndex(0);
        area->m_searchMap.Load(area, "RINGSR");
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

CGameFireball3d* NewRing(Scene& scene, bool emits)
{
    auto* ring = new CGameFireball3d(10, 5, nullptr, 300, 10, 0, 0, 0, 0, CPoint(0, 0));
    if (!ring->AddRingToArea(scene.area, kCentre, 0, DRAW_LIST_FRONT))
        return nullptr;
    ring->m_bRingEmission = ring->m_bCellEmission = emits ? 1 : 0;
    return ring;
}

// Every temporal the ring left in the registry leaves (not timed); the
// number that left.
size_t ClearTemporals()
{
    std::vector<CGameTemporal*> found;
    for (int32_t i = 0; i <= CGameObjectRegistry::kCapacity; ++i) {
        CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
        if (object != nullptr && object != CGameObjectRegistry::FreeMark())
            if (auto* temporal = dynamic_cast<CGameTemporal*>(object))
                found.push_back(temporal);
    }
    for (CGameTemporal* temporal : found)
        temporal->RemoveFromArea();
    TheScene().area->SortDrawLists();
    return found.size();
}

struct Run {
    double seconds = 0;
    long updates = 0;
    long allocations = 0;
};

// The ring from its first update to its end.
Run RingToItsEnd(Scene& scene, CGameFireball3d* ring)
{
    Run run;
    const int32_t id = ring->m_id;
    CGameObject* object = nullptr;
    const long before = BenchAllocationCount();
    const auto start = std::chrono::steady_clock::now();
    while (scene.game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess) {
        object->AIUpdate();
        ++run.updates;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.allocations = BenchAllocationCount() - before;
    return run;
}

// The same points for the same ticks: position, search cell and grid cell.
double PlainPoints(std::vector<CGameFireball3d::Point> points, int32_t ticks, int32_t step, int32_t grid)
{
    const auto start = std::chrono::steady_clock::now();
    int64_t sink = 0;
    for (int32_t t = 0; t < ticks; ++t)
        for (CGameFireball3d::Point& p : points) {
            p.x += p.vx;
            p.y += p.vy;
            const int32_t cx = ((p.x >> 10) + kCentre.x) / 16, cy = (((p.y * 3 / 4) >> 10) + kCentre.y) / 12;
            const int32_t gx = ((p.x / step) >> 10) + grid, gy = ((p.y / step) >> 10) + grid;
            sink += cx + cy * 131 + gx + gy * (2 * grid + 1);
        }
    benchmark::DoNotOptimize(sink);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Measure(benchmark::State& state, bool emits)
{
    Scene& scene = TheScene();
    double ring = 0, plain = 0;
    long updates = 0, allocations = 0, points = 0, temporals = 0;
    for (auto _ : state) {
        CGameFireball3d* r = NewRing(scene, emits);
        if (r == nullptr) {
            state.SkipWithError("the ring was not registered");
            return;
        }
        const std::vector<CGameFireball3d::Point> start = r->m_points;
        const int32_t step = r->m_step, grid = r->m_gridW, life = r->m_life;
        points = r->GetPointCount();
        const Run run = RingToItsEnd(scene, r);
        // A ring that ran out its life did not move on its last update.
        const int32_t ticks = int32_t(run.updates) - (run.updates >= life ? 1 : 0);
        plain += PlainPoints(start, ticks, step, grid);
        ring += run.seconds;
        updates += run.updates;
        allocations += run.allocations;
        // The ring (gone now) moved its points for some updates.
        if (!BenchCheck(state, points > 0 && ticks > 0, "the ring did not run"))
            return;
        state.PauseTiming();
        temporals += long(ClearTemporals());
        state.ResumeTiming();
    }
    state.counters["ratio_to_plain_points"] = ring / plain;
    state.counters["ring_us"] = ring / double(state.iterations()) * 1e6;
    state.counters["plain_us"] = plain / double(state.iterations()) * 1e6;
    state.counters["points"] = double(points);
    state.counters["allocations_per_update"] = double(allocations) / double(updates);
    state.counters["temporals_per_ring"] = double(temporals) / double(state.iterations());
}

void BM_BlastRingToItsEnd(benchmark::State& state)
{
    Measure(state, true);
}
BENCHMARK(BM_BlastRingToItsEnd)->Unit(benchmark::kMicrosecond);

void BM_BlastRingPointsOnly(benchmark::State& state)
{
    Measure(state, false);
}
BENCHMARK(BM_BlastRingPointsOnly)->Unit(benchmark::kMicrosecond);

} // namespace
