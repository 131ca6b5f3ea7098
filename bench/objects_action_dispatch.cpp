// The object action dispatcher under load: 256 plain scripted objects of a
// loaded area each take one step per tick of their own action from a mix
// (waits 63 and 83, timer 61, variable sets 30 and additions 109 on the
// GLOBAL and MYAREA scopes), restarted whenever it ends. The baseline in
// the same run does the same operations by the plainest means: a plain
// 470-entry table of functions indexed by the id, the variables found
// directly in their tables, the same messages posted. The dispatch reports
// its time as a ratio to it.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/objects/CGameAIBase.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 256;
constexpr uint32_t kTicks = 256;

CAIAction MixAction(int i)
{
    CAIAction action;
    switch (i % 7) {
    case 0: action.m_actionId = 63; action.m_int1 = 1; break;
    case 1: action.m_actionId = 83; action.m_int1 = 10; break;
    case 2: action.m_actionId = 61; action.m_int1 = i & 0xFF; action.m_int2 = 5; break;
    case 3: action.m_actionId = 30; action.m_int1 = i; action.m_name1 = "GLOBALBENCHSET"; break;
    case 4: action.m_actionId = 109; action.m_int1 = 1; action.m_name1 = "GLOBALBENCHADD"; break;
    case 5: action.m_actionId = 30; action.m_int1 = i; action.m_name1 = "MYAREABENCHSET"; break;
    default: action.m_actionId = 109; action.m_int1 = 1; action.m_name1 = "MYAREABENCHADD"; break;
    }
    action.m_target = CAIObjectType::NoObject;
    return action;
}

struct Scene {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameAIBase*> objects;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_dispatch");
        app = BenchStartApp(root.c_str(), root.c_str(), false);
        CVasGame& game = *app->m_pGame;
        area = new CGameArea(0);
        area->m_resourceName = "BENCHAR";
        game.m_gameAreas[0] = area;
        for (int i = 0; i < kObjects; ++i) {
            auto* object = new CGameAIBase;
            uint32_t id = 0;
            if (game.m_objectRegistry.Add(&id, object, 0) != CGameObjectRegistry::kSuccess)
                continue;
            object->m_id = int32_t(id);
            object->AddToArea(area, CPoint(100 + (i % 16) * 40, 100 + (i / 16) * 30), 0, DRAW_LIST_FRONT);
            object->m_curAction = MixAction(i);
            objects.push_back(object);
        }
        area->SortDrawLists();
        app->m_router.DiscardMessages();
    }
    bool Complete() const { return objects.size() == size_t(kObjects); }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// One tick of the object: a new step of the action, restarted when the
// last step ended it.
template <class Run>
uint64_t Ticks(Scene& scene, Run run)
{
    uint64_t ended = 0;
    // Both runs start from the same state: each action about to take its
    // first step.
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        CGameAIBase& object = *scene.objects[i];
        object.m_curAction = MixAction(int(i));
        object.m_nActionStepCount = -1;
        object.m_nLastActionResult = CGameAIBase::STEP_INTERRUPTIBLE;
    }
    for (uint32_t tick = 0; tick < kTicks; ++tick) {
        for (size_t i = 0; i < scene.objects.size(); ++i) {
            CGameAIBase& object = *scene.objects[i];
            if (CGameAIBase::IsStepEnded(object.m_nLastActionResult)) {
                object.m_curAction = MixAction(int(i));
                object.m_nActionStepCount = 0;
            } else {
                ++object.m_nActionStepCount;
            }
            const int16_t result = run(object);
            object.m_nLastActionResult = result;
            if (CGameAIBase::IsStepEnded(result))
                ++ended;
        }
        scene.app->m_router.DiscardMessages();
    }
    return ended;
}

// The plainest means: a table of functions by id, variables found directly.
using Plain = int16_t (*)(CGameAIBase&);

int16_t PlainWait(CGameAIBase& object)
{
    if (object.m_nActionStepCount == 0 && object.m_curAction.m_actionId == 63)
        object.m_curAction.m_int1 *= 15;
    return --object.m_curAction.m_int1 < 1 ? CGameAIBase::STEP_FINISHED : CGameAIBase::STEP_INTERRUPTIBLE;
}

int16_t PlainTimer(CGameAIBase& object)
{
    const uint8_t id = uint8_t(object.m_curAction.m_int1);
    for (POSITION pos = object.m_timers.GetHeadPosition(); pos != nullptr;) {
        CGameAIBase::CTimer* timer = object.m_timers.GetNext(pos);
        if (timer->m_nId == id) {
            timer->m_nSeconds = object.m_curAction.m_int2;
            return CGameAIBase::STEP_FINISHED;
        }
    }
    object.m_timers.AddTail(new CGameAIBase::CTimer{object.m_curAction.m_int2, id});
    return CGameAIBase::STEP_FINISHED;
}

int16_t PlainVariable(CGameAIBase& object)
{
    const CAIAction& action = object.m_curAction;
    const bool global = action.m_name1.Left(6) == "GLOBAL";
    CVariableHash& table = global ? GameGetGame()->m_variables : object.m_area->m_variables;
    const CString name = action.m_name1.Mid(6);
    CVariable* variable = table.Find(name);
    int32_t value = action.m_int1;
    if (variable == nullptr) {
        CVariable record{};
        record.SetName(name.GetString());
        record.m_intValue = value;
        table.Add(record);
    } else {
        if (action.m_actionId == 109)
            value += variable->m_intValue;
        variable->m_intValue = value;
    }
    GameGetRouter()->PostMessage(new CMessageSetVariable(global ? CString("GLOBAL") : object.m_area->m_resourceName.GetResRefStr(),
                                                         name, value, 0, object.m_id, object.m_id),
                                 0);
    return CGameAIBase::STEP_FINISHED;
}

std::array<Plain, 470> PlainTable()
{
    std::array<Plain, 470> table{};
    table[63] = table[83] = PlainWait;
    table[61] = PlainTimer;
    table[30] = table[109] = PlainVariable;
    return table;
}

const std::array<Plain, 470> kPlainTable = PlainTable();

int16_t PlainStep(CGameAIBase& object)
{
    return kPlainTable[size_t(object.m_curAction.m_actionId)](object);
}

uint64_t BaselineTicks(Scene& scene)
{
    return Ticks(scene, PlainStep);
}

uint64_t DispatchTicks(Scene& scene)
{
    return Ticks(scene, [](CGameAIBase& object) { return object.ExecuteAction(); });
}


// The additions both runs made to the two counters (GLOBAL and MYAREA).
int64_t Added(Scene& scene)
{
    const CVariable* global = GameGetGame()->m_variables.Find("BENCHADD");
    const CVariable* local = scene.area->m_variables.Find("BENCHADD");
    return int64_t(global ? global->m_intValue : 0) + (local ? local->m_intValue : 0);
}

// Each iteration times the baseline and the dispatcher back to back; the
// ratio is of the sums. Both must make the same additions to the counters.
void BM_ObjectActionDispatch(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!BenchCheck(state, scene.Complete(), "a scripted object was not made or not placed"))
        return;
    double baseline = 0, dispatch = 0;
    for (auto _ : state) {
        const int64_t before = Added(scene);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BaselineTicks(scene));
        const auto middle = std::chrono::steady_clock::now();
        const int64_t plainAdded = Added(scene) - before;
        const auto restart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DispatchTicks(scene));
        const auto end = std::chrono::steady_clock::now();
        const int64_t dispatchAdded = Added(scene) - before - plainAdded;
        baseline += std::chrono::duration<double>(middle - start).count();
        dispatch += std::chrono::duration<double>(end - restart).count();
        if (!BenchCheck(state, plainAdded > 0 && dispatchAdded == plainAdded,
                        "the dispatcher and the baseline did not make the same additions"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTicks * kObjects);
    state.counters["ratio_to_baseline"] = dispatch / baseline;
    state.counters["baseline_ns_per_step"] = baseline / double(state.iterations()) / kTicks / kObjects * 1e9;
    state.counters["dispatch_ns_per_step"] = dispatch / double(state.iterations()) / kTicks / kObjects * 1e9;
}
BENCHMARK(BM_ObjectActionDispatch)->Unit(benchmark::kMillisecond);

} // namespace
