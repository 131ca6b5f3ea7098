// Sorting the visible area's front list each tick: 400 listed objects, 40
// of which change y every tick. The baseline resolves the same ids through
// the registry and stable-sorts them by y in a vector; the area's sort
// reports its time as a ratio to that.

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResRoots.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 400;
constexpr int kMovers = 40;
constexpr int kTicks = 2000;

// One scene serves both benchmarks. The game keeps a pointer to the area member, so a Scene must
// stay where it was built. The vectors run in step: ids[i] is the registry id of objects[i].
struct Scene {
    CVasGame* game;
    CGameArea area{0};
    std::vector<CGameObject*> objects;
    std::vector<int32_t> ids;
    uint32_t x = 12345;

    Scene()
    {
        const std::string folder = BenchTempFolder("bench_area");
        InitLuaState();
        dimmSetRootPaths(folder.c_str(), folder.c_str());
        game = new CVasGame;
        game->m_gameAreas[0] = &area;
        game->SetVisibleAreaIndex(0);
        area.m_game = game;
        for (int i = 0; i < kObjects; ++i) {
            auto* object = new CGameObject;
            uint32_t id = 0;
            game->m_objectRegistry.Add(&id, object, 0);
            // Front list entries are read back as ids, so the object gets its id before it is
            // listed.
            object->m_id = int32_t(id);
            object->AddToArea(&area, CPoint(int(Next(4000)), int(Next(3000))), 0, DRAW_LIST_FRONT);
            objects.push_back(object);
            ids.push_back(object->m_id);
        }
        area.SortDrawLists();
    }
    uint32_t Next(uint32_t bound)
    {
        // Unsigned arithmetic wraps at 32 bits, and the shift drops the low bits, which repeat
        // soonest in such a generator. From 12345 the first step gives 3554416254, shifted
        // 13884438, so Next(4000) returns 438. The bound must not be zero.
        x = x * 1103515245u + 12345u;
        return (x >> 8) % bound;
    }
    // Forty objects take a small step up or down, as walkers do.
    void Move()
    {
        for (int i = 0; i < kMovers; ++i) {
            // Objects are drawn with repeats, so a tick may touch fewer than forty. The step runs
            // from -4 to 4, zero included, and y is not held to its starting range.
            CGameObject* object = objects[Next(kObjects)];
            object->m_position.y += int(Next(9)) - 4;
        }
        // Positions are written directly, so this follows the last write. Both sides call Move, so
        // its cost is in both times.
        DrawOrderRenew();
    }
};

Scene& TheScene()
{
    // Built on first use and never deleted. Positions and the generator carry on from whichever
    // run came before.
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// The front list names every object, in ascending y.
bool FrontListSorted(Scene& scene)
{
    int count = 0;
    int32_t lastY = INT32_MIN;
    // GetNext moves the position on, so the loop header only counts. Equal y values pass; an id
    // that no longer resolves fails.
    for (POSITION at = scene.area.m_frontList.GetHeadPosition(); at; ++count) {
        CGameObject* object = nullptr;
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(scene.area.m_frontList.GetNext(at)));
        if (scene.game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
            object->m_position.y < lastY)
            return false;
        lastY = object->m_position.y;
    }
    return count == kObjects;
}

bool Sorted(const std::vector<CGameObject*>& sorted)
{
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i - 1]->m_position.y > sorted[i]->m_position.y)
            return false;
    // An id the registry could not resolve was left out of the vector, and shows here as a short
    // count.
    return sorted.size() == size_t(kObjects);
}

void BaselineTicks(Scene& scene, std::vector<CGameObject*>& sorted)
{
    for (int tick = 0; tick < kTicks; ++tick) {
        scene.Move();
        // Clearing keeps the reserved capacity. Each tick refills in id order, so the sort never
        // starts from the previous tick's result.
        sorted.clear();
        for (int32_t id : scene.ids) {
            CGameObject* object = nullptr;
            if (scene.game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess)
                sorted.push_back(object);
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const CGameObject* a, const CGameObject* b) { return a->m_position.y < b->m_position.y; });
        benchmark::DoNotOptimize(sorted.data());
    }
}

void AreaTicks(Scene& scene)
{
    for (int tick = 0; tick < kTicks; ++tick) {
        scene.Move();
        scene.game->m_worldTime.m_gameTime += 5;
        scene.area.SortDrawLists();
        benchmark::DoNotOptimize(scene.area.m_frontList.GetHeadPosition());
    }
}

double BaselineSeconds()
{
    // Measured once per process, after an untimed pass, and reused whenever the benchmark function
    // is entered again.
    static const double s_seconds = [] {
        std::vector<CGameObject*> sorted;
        sorted.reserve(kObjects);
        BaselineTicks(TheScene(), sorted);  // warm-up
        const auto start = std::chrono::steady_clock::now();
        BaselineTicks(TheScene(), sorted);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }();
    return s_seconds;
}

void BM_StableSortBaseline(benchmark::State& state)
{
    std::vector<CGameObject*> sorted;
    sorted.reserve(kObjects);
    for (auto _ : state) {
        BaselineTicks(TheScene(), sorted);
        if (!BenchCheck(state, Sorted(sorted), "the baseline did not sort every object"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTicks);
}
BENCHMARK(BM_StableSortBaseline)->Unit(benchmark::kMillisecond);

void BM_SortDrawLists(benchmark::State& state)
{
    // Taken before the loop, so the baseline's ticks stay out of the benchmark's own time.
    const double baseline = BaselineSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AreaTicks(TheScene());
        // The total stops before the order check, which covers the state after the last tick only.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!BenchCheck(state, FrontListSorted(TheScene()), "the front list is not every object in y order"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTicks);
    // Mean seconds per block of kTicks over the baseline's: 1.2 s in 4 iterations against 0.6 s
    // gives 0.5, and below 1 the area's sort is the faster.
    state.counters["ratio_to_stable_sort"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_SortDrawLists)->Unit(benchmark::kMillisecond);

} // namespace
