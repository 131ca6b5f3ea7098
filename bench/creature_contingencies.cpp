// Contingencies under load: the 64 creatures of a loaded area each hold
// three status contingencies (hit points below 50, 25 and 10 percent of
// their own) and one event contingency (attacked), and every tick run
// their update's periodic check and hear one raised trigger, over 1,010
// ticks. Nobody is hurt and the raised trigger is another event, so
// nothing fires: the timed work is the countdown, the status tests on the
// check's tick and the trigger comparisons. The baseline in the same run
// keeps its own countdown per creature and, on its tick, tests the same
// hit-point conditions and compares the same triggers directly.

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchScriptedWorld.h"
#include "tarvon/actions/CContingencyList.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAITrigger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr uint32_t kTicks = 1010;
constexpr int32_t kStatusLimits[] = {50, 25, 10};

CAIObjectType Myself()
{
    CAIObjectType type;
    uint8_t cases[CAIObjectType::kSpecialCaseCount] = {1};
    type.SetSpecialCase(cases);
    return type;
}

struct Scene {
    BenchScriptedWorld* world = nullptr;
    CAITrigger raised{0x02, CAIObjectType::AnyObject, 0};
    CAITrigger event{0x20, 0};
    std::vector<CAITrigger> conditions;

    Scene()
    {
        world = &BenchBuildScriptedWorld("bench_contingencies");
        CVasGame& game = *world->app->m_pGame;
        game.m_worldTime.m_gameTime = 100;
        game.m_worldTime.m_active = true;
        for (int32_t limit : kStatusLimits)
            conditions.push_back(CAITrigger(0x402D, Myself(), limit));
        conditions.push_back(event);
        for (CGameSprite* creature : world->creatures) {
            CContingencyList& list = creature->m_derivedStats.m_contingencies;
            list.ClearAll();
            for (int32_t limit : kStatusLimits) {
                auto* record = new CContingency;
                record->m_condition = CAITrigger(0x402D, Myself(), limit);
                record->m_spell1 = CResRef("NOSPELL");
                list.AddTail(record);
            }
            auto* record = new CContingency;
            record->m_condition = event;
            record->m_spell1 = CResRef("NOSPELL");
            list.AddTail(record);
            creature->m_bUseCurrentStats = 1;
            creature->m_nContingencyDelay = 0;
        }
    }
    bool Complete() const { return world->creatures.size() == size_t(BenchScriptedWorld::kCreatures); }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

struct Counts {
    int64_t checks = 0;
    int64_t held = 0;
};

Counts RunContingencies(Scene& scene)
{
    Counts counts;
    for (uint32_t tick = 0; tick < kTicks; ++tick)
        for (CGameSprite* creature : scene.world->creatures) {
            creature->ProcessContingencies();
            counts.checks += creature->m_nContingencyDelay == CContingencyList::kCheckInterval ? 1 : 0;
            creature->GetActiveStats().m_contingencies.ProcessTrigger(creature, scene.raised);
        }
    for (CGameSprite* creature : scene.world->creatures) {
        counts.held += creature->m_derivedStats.m_contingencies.GetCount();
        creature->m_nContingencyDelay = 0;
    }
    return counts;
}

Counts RunBaseline(Scene& scene, std::vector<int32_t>& countdowns)
{
    Counts counts;
    int64_t fired = 0;
    for (uint32_t tick = 0; tick < kTicks; ++tick)
        for (size_t i = 0; i < scene.world->creatures.size(); ++i) {
            CGameSprite& creature = *scene.world->creatures[i];
            if (countdowns[i] > 0) {
                --countdowns[i];
            } else {
                countdowns[i] = CContingencyList::kCheckInterval;
                ++counts.checks;
                const int32_t maximum = std::max(1, creature.GetActiveStats().GetStat(1));
                const int32_t percent = int32_t(creature.m_baseStats.m_hitPoints) * 100 / maximum;
                for (int32_t limit : kStatusLimits)
                    fired += percent < limit ? 1 : 0;
            }
            // The raised trigger against every record's condition, as the
            // list walks them.
            for (const CAITrigger& condition : scene.conditions)
                fired += scene.raised == condition ? 1 : 0;
        }
    for (size_t i = 0; i < countdowns.size(); ++i) {
        counts.held += 4 - fired;
        countdowns[i] = 0;
    }
    return counts;
}

void BM_Contingencies(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!BenchCheck(state, scene.Complete(), "a creature was not made or not placed"))
        return;
    std::vector<int32_t> countdowns(scene.world->creatures.size(), 0);
    double baseline = 0, contingencies = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Counts plain = RunBaseline(scene, countdowns);
        const auto middle = std::chrono::steady_clock::now();
        const Counts real = RunContingencies(scene);
        const auto end = std::chrono::steady_clock::now();
        baseline += std::chrono::duration<double>(middle - start).count();
        contingencies += std::chrono::duration<double>(end - middle).count();
        // Ten checks per creature in 1,010 ticks, and every record kept.
        const int64_t expected = int64_t(scene.world->creatures.size()) * 10;
        if (!BenchCheck(state, plain.checks == expected && real.checks == expected && real.held == plain.held,
                        "the contingencies and the baseline did not do the same checks"))
            break;
    }
    const double ticks = double(state.iterations()) * kTicks * double(scene.world->creatures.size());
    state.SetItemsProcessed(int64_t(ticks));
    state.counters["ratio_to_baseline"] = contingencies / baseline;
    state.counters["baseline_ns_per_creature_tick"] = baseline / ticks * 1e9;
    state.counters["contingencies_ns_per_creature_tick"] = contingencies / ticks * 1e9;
}
BENCHMARK(BM_Contingencies)->Unit(benchmark::kMillisecond);

} // namespace
