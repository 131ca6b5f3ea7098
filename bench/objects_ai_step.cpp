// One game tick's AI step of an area's scripted objects that are not
// creatures: 256 doors, containers and regions with a slot-0 script and the
// area's script owner (area script and achievement script), each running
// its per-tick step for 1,024 ticks with the world clock running, so that
// timers count and script checkpoints pass at their phases. The baseline in
// the same run does per object what every step does before its phased work
// by the plainest means: it resolves the id, advances two counters, tests
// both phases and copies the no-action record. The steps report their time
// as a ratio to it, and the allocations their ticks made.

#include "bench/support/BenchAllocations.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/script/CAIScript.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDoors = 86;
constexpr int kContainers = 85;
constexpr int kRegions = 85;
constexpr uint32_t kTicks = 1024;
constexpr uint32_t kStartTime = 10000;

// A script of two blocks: a status question (false for these objects) and
// an answer to timer 1 that never expires here.
CAIScript* ObjectScript()
{
    datakit::CompiledScriptWriter writer;
    datakit::CompiledBlock asking;
    datakit::CompiledTrigger question;
    question.id = 0x400A;
    asking.triggers.push_back(question);
    datakit::CompiledResponse wait;
    datakit::CompiledAction action;
    action.id = 83;
    action.int1 = 30;
    wait.actions.push_back(action);
    asking.responses.push_back(wait);
    writer.Block(asking);
    datakit::CompiledBlock timer;
    datakit::CompiledTrigger expired;
    expired.id = 0x22;
    expired.int1 = 1;
    timer.triggers.push_back(expired);
    timer.responses.push_back(wait);
    writer.Block(timer);
    auto* script = new CAIScript;
    script->ReadText(CString(writer.Build().c_str()));
    return script;
}

struct Scene {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameAIBase*> objects;
    std::vector<int32_t> ids;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_ai_step");
        app = BenchStartApp(root.c_str(), root.c_str(), false);
        CVasGame& game = *app->m_pGame;
        area = new CGameArea(0);
        game.m_gameAreas[0] = area;
        game.GetWorldTimer()->m_active = 1;
        game.GetWorldTimer()->m_gameTime = kStartTime;
        for (int i = 0; i < kDoors; ++i) {
            CAreaFileDoor record;
            std::memset(&record, 0, sizeof record);
            std::snprintf(record.m_name, sizeof record.m_name, "Door%d", i);
            objects.push_back(CGameDoor::Create(area, record, nullptr, 0));
        }
        for (int i = 0; i < kContainers; ++i) {
            const int32_t x = 100 + (i % 20) * 64, y = 400 + (i / 20) * 48;
            objects.push_back(CGameContainer::CreatePile(area, CRect(x, y, x + 16, y + 12)));
        }
        std::vector<CAreaFileVertex> vertices;
        for (int i = 0; i < kRegions; ++i) {
            const int16_t x = int16_t(100 + (i % 10) * 300), y = int16_t(900 + (i / 10) * 100);
            CAreaFileRegion record;
            std::memset(&record, 0, sizeof record);
            std::snprintf(record.m_name, sizeof record.m_name, "Region%d", i);
            record.m_type = 1;
            record.m_boxLeft = x;
            record.m_boxTop = y;
            record.m_boxRight = int16_t(x + 100);
            record.m_boxBottom = int16_t(y + 60);
            objects.push_back(CGameTrigger::Create(area, record, vertices.data(), 0));
        }
        for (CGameAIBase* object : objects)
            if (object != nullptr)
                object->SetScript(0, ObjectScript());
        auto* owner = new CGameAIArea;
        owner->m_scripts[6] = ObjectScript();
        owner->m_scripts[7] = ObjectScript();
        owner->AddToArea(area, CPoint(0, 0), 0, DRAW_LIST_BACK);
        objects.push_back(owner);
        area->SortDrawLists();
        app->m_router.DiscardMessages();
        for (CGameAIBase* object : objects)
            ids.push_back(object != nullptr ? object->m_id : -1);
    }
    bool Complete() const
    {
        for (const CGameAIBase* object : objects)
            if (object == nullptr || object->m_drawListPosition == nullptr)
                return false;
        return objects.size() == size_t(kDoors + kContainers + kRegions + 1);
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// What each step does before its phased work, the plainest way.
uint64_t BaselineTicks(Scene& scene)
{
    static std::vector<uint32_t> counters, creatureCounters;
    counters.resize(scene.ids.size());
    creatureCounters.resize(scene.ids.size());
    CVasGame& game = *scene.app->m_pGame;
    CAIAction current;
    uint64_t phases = 0;
    for (uint32_t tick = 0; tick < kTicks; ++tick) {
        for (size_t i = 0; i < scene.ids.size(); ++i) {
            CGameObject* object = nullptr;
            if (game.m_objectRegistry.GetShared(uint32_t(scene.ids[i]), &object) != CGameObjectRegistry::kSuccess)
                continue;
            const uint32_t id = uint32_t(object->m_id);
            const uint32_t count = ++counters[i];
            ++creatureCounters[i];
            phases += (count % 15 == id % 15) + ((count & 0xF) == (id & 0xF));
            current = CAIAction::NoAction;
            benchmark::DoNotOptimize(current);
        }
    }
    return phases;
}

uint64_t StepTicks(Scene& scene)
{
    uint64_t ticks = 0;
    for (uint32_t tick = 0; tick < kTicks; ++tick)
        for (CGameAIBase* object : scene.objects) {
            const uint32_t before = object->m_nTickCounter;
            object->ProcessAI();
            ticks += object->m_nTickCounter - before;
        }
    return ticks;
}

template <class Work>
double Seconds(Work work, uint64_t& done)
{
    const auto start = std::chrono::steady_clock::now();
    done = work(TheScene());
    benchmark::DoNotOptimize(done);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ResolveAndPhasesBaseline(benchmark::State& state)
{
    uint64_t phases = 0;
    for (auto _ : state)
        Seconds(BaselineTicks, phases);
    BenchCheck(state, TheScene().Complete() && phases > 0, "the scene is incomplete or no phase was met");
    state.SetItemsProcessed(int64_t(state.iterations()) * kTicks);
}
BENCHMARK(BM_ResolveAndPhasesBaseline)->Unit(benchmark::kMicrosecond);

// Each iteration times the baseline's ticks and the steps' ticks back to
// back, so both see the same load; the ratio is of the sums.
void BM_ScriptedObjectSteps(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!BenchCheck(state, scene.Complete(), "a scripted object was not made or not placed"))
        return;
    uint64_t phases = 0, ticks = 0;
    double baseline = 0, steps = 0;
    long allocations = 0;
    uint32_t passes = 0;
    for (auto _ : state) {
        baseline += Seconds(BaselineTicks, phases);
        uint32_t passesBefore = 0;
        for (const CGameAIBase* object : scene.objects)
            passesBefore += object->m_nScriptPasses;
        const long before = BenchAllocationCount();
        steps += Seconds(StepTicks, ticks);
        allocations += BenchAllocationCount() - before;
        passes = 0;
        for (const CGameAIBase* object : scene.objects)
            passes += object->m_nScriptPasses;
        passes -= passesBefore;
        // Every object ran every tick and reached its checkpoints.
        if (!BenchCheck(state, ticks == uint64_t(kTicks) * scene.objects.size() &&
                                   passes >= uint32_t(kTicks / 16) * scene.objects.size(),
                        "an object missed ticks or checkpoints"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTicks);
    state.counters["ratio_to_baseline"] = steps / baseline;
    state.counters["baseline_us_per_tick"] = baseline / double(state.iterations()) / kTicks * 1e6;
    state.counters["steps_us_per_tick"] = steps / double(state.iterations()) / kTicks * 1e6;
    state.counters["allocations_per_tick"] = double(allocations) / double(state.iterations()) / kTicks;
}
BENCHMARK(BM_ScriptedObjectSteps)->Unit(benchmark::kMicrosecond);

} // namespace
