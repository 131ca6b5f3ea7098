// One frame of an area's spawners while nothing is due: 200 idle spawn
// points through their per-frame gate and a spawn file of 20 periodic lists
// whose interval has not passed. The baseline runs the base object's
// update test over the same 200 objects in the same run; the spawners
// report their time as a ratio to it, and the allocations their frames
// made (the idle path should make none). Both sides set the clock for each
// frame, as the world timer does before the areas update, and both call
// their test directly: the area's update reaches either through the same
// virtual call, which is no part of what is compared.

#include "bench/support/BenchAllocations.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CMemINI.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CSpawnFile.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/SpawnIniWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 200;
constexpr int kLists = 20;
constexpr int kFrames = 1000;
constexpr uint32_t kStartTime = 10000;

struct Scene {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameSpawning*> points;
    std::unique_ptr<CSpawnFile> file;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_spawning");
        app = BenchStartApp(root.c_str(), root.c_str(), false);
        CVasGame& game = *app->m_pGame;
        area = new CGameArea(0);
        game.m_gameAreas[0] = area;
        game.GetWorldTimer()->m_active = 1;
        game.GetWorldTimer()->m_gameTime = kStartTime;
        for (int i = 0; i < kPoints; ++i) {
            CAreaFileSpawnPoint record;
            std::memset(&record, 0, sizeof record);
            std::snprintf(record.m_name, sizeof record.m_name, "Point%d", i);
            record.m_x = int16_t(40 + (i % 20) * 150);
            record.m_y = int16_t(40 + (i / 20) * 200);
            std::memcpy(record.m_creatures[0], "WOLF", 4);
            record.m_creatureCount = 1;
            // The longest period: the phase (the id) is never reached in
            // the frames timed.
            record.m_period = 4369;
            record.m_enabled = 1;
            record.m_maximum = 3;
            record.m_schedule = 0xFFFFFF;
            record.m_restCountdown = 1000000;
            points.push_back(CGameSpawning::Create(area, record));
        }
        std::vector<datakit::SpawnIniSection> sections{{"spawn_main", {{"events", ""}}}};
        for (int i = 0; i < kLists; ++i) {
            const std::string list = "list" + std::to_string(i);
            sections[0].keys[0].second += (i ? "," : "") + list;
            sections.push_back({list, {{"critters", "pack"}, {"interval", "1000000"}}});
        }
        sections.push_back({"pack", {{"spec", "[0]"}, {"cre_file", "WOLF"}, {"spawn_point", "[10,10]"}}});
        const std::string text = datakit::WriteSpawnIni(sections);
        auto ini = std::make_unique<CMemINI>();
        ini->ReadText(text.data(), text.size());
        file = std::make_unique<CSpawnFile>(std::move(ini));
        file->Run(area); // the first offer only records the time
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

int BaselineFrames(Scene& scene)
{
    int due = 0;
    CTimerWorld* clock = scene.app->m_pGame->GetWorldTimer();
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        clock->m_gameTime = kStartTime + frame;
        for (CGameSpawning* point : scene.points)
            due += point->CGameObject::ShouldAIUpdate(1, frame);
    }
    return due;
}

int SpawnerFrames(Scene& scene)
{
    int due = 0;
    CTimerWorld* clock = scene.app->m_pGame->GetWorldTimer();
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        clock->m_gameTime = kStartTime + frame;
        for (CGameSpawning* point : scene.points)
            due += point->CGameSpawning::ShouldAIUpdate(1, frame);
        due += scene.file->Run(scene.area);
    }
    return due;
}

double Seconds(int (*frames)(Scene&), int& due)
{
    const auto start = std::chrono::steady_clock::now();
    due = frames(TheScene());
    benchmark::DoNotOptimize(due);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BaseUpdateTestBaseline(benchmark::State& state)
{
    int due = 0;
    for (auto _ : state) {
        due = BaselineFrames(TheScene());
        benchmark::DoNotOptimize(due);
    }
    BenchCheck(state, due > 0, "the base test let no object update");
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_BaseUpdateTestBaseline)->Unit(benchmark::kMicrosecond);

// Each iteration times the baseline's frames and the spawners' frames back
// to back, so both see the same machine load and warm caches; the ratio is
// of the sums.
void BM_IdleSpawners(benchmark::State& state)
{
    int baselineDue = 0, spawnersDue = 0;
    Seconds(BaselineFrames, baselineDue);
    Seconds(SpawnerFrames, spawnersDue);
    double baseline = 0;
    double spawners = 0;
    long allocations = 0;
    for (auto _ : state) {
        baseline += Seconds(BaselineFrames, baselineDue);
        const long before = BenchAllocationCount();
        spawners += Seconds(SpawnerFrames, spawnersDue);
        allocations += BenchAllocationCount() - before;
        // The idle path is what is timed: a point or a list that fell due
        // (or a base test that passed nobody) measures other work.
        if (!BenchCheck(state, spawnersDue == 0 && baselineDue > 0, "the spawners were not idle"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
    state.counters["ratio_to_base_test"] = spawners / baseline;
    state.counters["base_us_per_frame"] = baseline / double(state.iterations()) / kFrames * 1e6;
    state.counters["spawners_us_per_frame"] = spawners / double(state.iterations()) / kFrames * 1e6;
    state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations()) / kFrames;
}
BENCHMARK(BM_IdleSpawners)->Unit(benchmark::kMicrosecond);

} // namespace
