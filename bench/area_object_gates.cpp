// One frame's update gates of an area's scenery objects: 100 ambient
// sounds, 50 regions (10 of them trapped proximity regions among 100
// creatures, some standing inside), 100 static animations and 20 floating
// texts. The baseline asks the base object's update test of the same
// objects and runs the range queries of the trapped regions on their
// frames, in the same run; the gates report their time as a ratio to it,
// and the allocations their frames made.

#include "bench/support/BenchAllocations.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSounds = 100;
constexpr int kRegions = 50;
constexpr int kTraps = 10;
constexpr int kCreatures = 100;
constexpr int kStatics = 100;
constexpr int kTexts = 20;
constexpr uint32_t kFrames = 200;
constexpr uint32_t kStartTime = 10000;

struct Scene {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameObject*> objects;
    std::vector<CGameTrigger*> traps;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_gates");
        app = BenchStartApp(root.c_str(), root.c_str(), false);
        CVasGame& game = *app->m_pGame;
        area = new CGameArea(0);
        game.m_gameAreas[0] = area;
        game.GetWorldTimer()->m_active = 1;
        game.GetWorldTimer()->m_gameTime = kStartTime;

        // Regions in a row 300 pixels apart; the first ten are armed traps.
        std::vector<CAreaFileVertex> vertices;
        for (int i = 0; i < kRegions; ++i) {
            const int16_t x = int16_t(100 + (i % 10) * 300), y = int16_t(100 + (i / 10) * 300);
            CAreaFileRegion record;
            std::memset(&record, 0, sizeof record);
            std::snprintf(record.m_name, sizeof record.m_name, "Region%d", i);
            record.m_type = i < kTraps ? 0 : uint16_t(1 + i % 2);
            record.m_boxLeft = x;
            record.m_boxTop = y;
            record.m_boxRight = int16_t(x + 100);
            record.m_boxBottom = int16_t(y + 60);
            record.m_outlineFirst = uint32_t(vertices.size());
            record.m_outlineCount = 4;
            for (const auto& [cx, cy] : {std::pair{x, y}, {int16_t(x + 100), y}, {int16_t(x + 100), int16_t(y + 60)},
                                         {x, int16_t(y + 60)}})
                vertices.push_back({cx, cy});
            record.m_trapped = i < kTraps ? 1 : 0;
            CGameTrigger* region = CGameTrigger::Create(area, record, vertices.data(), uint32_t(vertices.size()));
            objects.push_back(region);
            if (i < kTraps)
                traps.push_back(region);
        }
        // Creatures around the traps, one in three inside one (having joined
        // there, so nobody sets a trap off); the first ten are the party.
        for (int i = 0; i < kCreatures; ++i) {
            auto* creature = new CGameSprite;
            uint32_t id = 0;
            game.m_objectRegistry.Add(&id, creature, 0);
            creature->m_id = int32_t(id);
            if (i < 6)
                game.m_characterPortraits[i] = creature->m_id;
            const int trap = i % kTraps;
            const int16_t x = int16_t(100 + trap * 300 + (i % 3 == 0 ? 50 : 130 + i % 40));
            const int16_t y = int16_t(130 + (i / kTraps) % 3 * 10);
            creature->AddToArea(area, CPoint(x, y), 0, DRAW_LIST_FRONT);
            objects.push_back(creature);
        }
        for (int i = 0; i < kSounds; ++i) {
            CAreaFileSound record;
            std::memset(&record, 0, sizeof record);
            std::snprintf(record.m_name, sizeof record.m_name, "Sound%d", i);
            record.m_x = int16_t(50 + (i % 20) * 150);
            record.m_y = int16_t(50 + (i / 20) * 200);
            record.m_radius = 400;
            record.m_volume = 80;
            std::memcpy(record.m_sounds[0], "NOWAVE", 6);
            std::memcpy(record.m_sounds[1], "NOWAVE2", 7);
            record.m_soundCount = i % 2 ? 2 : 1;
            // Long enough that no interval sound falls due in the frames
            // timed: the idle gate is measured, not the playing.
            record.m_interval = 100000;
            record.m_schedule = 0xFFFFFF;
            record.m_flags = CGameSound::kActive | (i % 2 ? 0 : CGameSound::kLooping);
            objects.push_back(CGameSound::Create(area, record));
        }
        for (int i = 0; i < kStatics; ++i) {
            CAreaFileStatic record;
            std::memset(&record, 0, sizeof record);
            std::snprintf(record.m_name, sizeof record.m_name, "Static%d", i);
            record.m_x = int16_t(60 + (i % 20) * 150);
            record.m_y = int16_t(60 + (i / 20) * 200);
            record.m_schedule = 0xFFFFFF;
            std::memcpy(record.m_animation, "NOCELL", 6);
            record.m_flags = CGameStatic::kShown | (i % 4 == 0 ? CGameStatic::kBehind : 0);
            objects.push_back(CGameStatic::Create(area, record));
        }
        for (int i = 0; i < kTexts; ++i)
            objects.push_back(CGameText::Create(area, CPoint(200 + i * 100, 500), 0, 1000000, 7, "Hello", 1, -1));
        area->SortDrawLists();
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
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        for (CGameObject* object : scene.objects)
            due += object->CGameObject::ShouldAIUpdate(1, frame);
        for (CGameTrigger* trap : scene.traps) {
            if (!trap->CGameObject::ShouldAIUpdate(1, frame))
                continue;
            CPtrList found;
            scene.area->GetObjectsInRangeFrom(trap->GetListPosition(), trap->GetListPosition(), trap->m_position,
                                              CAIObjectType::AnyObject, trap->m_scanRadius, nullptr, found, 0, 0);
            due += found.GetCount();
        }
    }
    return due;
}

int GateFrames(Scene& scene)
{
    int due = 0;
    for (uint32_t frame = 0; frame < kFrames; ++frame)
        for (CGameObject* object : scene.objects)
            due += object->ShouldAIUpdate(1, frame);
    return due;
}

// Thread CPU time: the machine may be shared, and wall time then counts
// other programs' turns.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_BaseUpdateTestAndTrapQueriesBaseline(benchmark::State& state)
{
    long allocations = 0;
    for (auto _ : state) {
        const long before = BenchAllocationCount();
        const int due = BaselineFrames(TheScene());
        benchmark::DoNotOptimize(due);
        allocations += BenchAllocationCount() - before;
        if (!BenchCheck(state, due > 0, "no object was due and no trap found anyone"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
    // The collected range queries allocate: the counter is seen working.
    state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations()) / kFrames;
}
BENCHMARK(BM_BaseUpdateTestAndTrapQueriesBaseline)->Unit(benchmark::kMicrosecond);

void BM_SceneryGates(benchmark::State& state)
{
    // The baseline runs in blocks interleaved with the gates', so that both
    // see the same machine.
    double total = 0, baseline = 0;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double baseStart = CpuSeconds();
        const int baselineDue = BaselineFrames(TheScene());
        benchmark::DoNotOptimize(baselineDue);
        baseline += CpuSeconds() - baseStart;
        state.ResumeTiming();
        const long before = BenchAllocationCount();
        const double start = CpuSeconds();
        const int due = GateFrames(TheScene());
        benchmark::DoNotOptimize(due);
        total += CpuSeconds() - start;
        allocations += BenchAllocationCount() - before;
        // The creatures update every frame: a gate that let nobody through
        // measured nothing.
        if (!BenchCheck(state, due >= kCreatures * int(kFrames) && baselineDue > 0, "the gates let too few objects update"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
    state.counters["ratio_to_baseline"] = baseline > 0 ? total / baseline : 0;
    state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations()) / kFrames;
}
BENCHMARK(BM_SceneryGates)->Unit(benchmark::kMicrosecond);

} // namespace
