// The creature's action dispatcher over 64 creatures of a loaded area read
// through the resource manager: each takes one step per tick of a mix of
// its own inline rows (override timer 182, morale 221 and 222, idle 0) and
// rows it hands to the shared dispatcher (waits 63 and 83), 4,096 ticks.
// The baseline, measured in the same run: the same operations by a plain
// 472-entry table of functions indexed by the id.
// Printed: the ratio (target within 2x).

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchScriptedWorld.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTicks = 4096;

// The mix, one action per creature and tick in turn.
std::vector<CAIAction> Mix()
{
    std::vector<CAIAction> mix;
    mix.push_back(CAIAction(182, CAIObjectType::NoObject, 2, 1, 0));
    mix.push_back(CAIAction(221, CAIObjectType::NoObject, 3, 0, 0));
    mix.push_back(CAIAction(222, CAIObjectType::NoObject, 1, 0, 0));
    mix.push_back(CAIAction(0, CAIObjectType::NoObject, 0, 0, 0));
    mix.push_back(CAIAction(63, CAIObjectType::NoObject, 3, 0, 0));
    mix.push_back(CAIAction(83, CAIObjectType::NoObject, 30, 0, 0));
    return mix;
}

using Operation = int16_t (*)(CGameSprite&);

int16_t Finished(CGameSprite&) { return -1; }

// The same field work by a table: no target rule, no hand-over.
std::array<Operation, 472> PlainTable()
{
    std::array<Operation, 472> table;
    table.fill(&Finished);
    table[0] = [](CGameSprite& c) -> int16_t {
        ++c.m_nIdleSteps;
        return -1;
    };
    table[182] = [](CGameSprite& c) -> int16_t {
        c.m_nOverrideTimer = c.m_curAction.m_int1 * 15;
        c.m_nOverrideFlags = c.m_curAction.m_int2;
        return -1;
    };
    table[221] = [](CGameSprite& c) -> int16_t {
        const int32_t v = c.m_curAction.m_int1;
        c.m_nMoraleLevel = v < 1 ? 1 : v > 5 ? 5 : v;
        return -1;
    };
    table[222] = [](CGameSprite& c) -> int16_t {
        const int32_t v = c.m_nMoraleLevel + c.m_curAction.m_int1;
        c.m_nMoraleLevel = v < 1 ? 1 : v > 5 ? 5 : v;
        return -1;
    };
    // A wait counts its parameter down.
    auto wait = [](CGameSprite& c) -> int16_t { return --c.m_curAction.m_int1 > 0 ? 1 : -1; };
    table[63] = wait;
    table[83] = wait;
    return table;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CreatureActionDispatch(benchmark::State& state)
{
    BenchScriptedWorld& world = BenchBuildScriptedWorld("tarvon-bench-creature-dispatch");
    const std::vector<CAIAction> mix = Mix();
    const std::array<Operation, 472> table = PlainTable();
    double ours = 0, base = 0;
    int passes = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        // The override actions the dispatcher itself carried out (the plain
        // table writes the same fields afterwards, so they are counted
        // between the two).
        int overridesAsked = 0, overridesSet = 0;
        for (int t = 0; t < kTicks; ++t) {
            state.PauseTiming();
            for (CGameSprite* c : world.creatures)
                c->m_nOverrideTimer = 0;
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            for (size_t i = 0; i < world.creatures.size(); ++i) {
                CGameSprite& c = *world.creatures[i];
                c.m_curAction = mix[(i + size_t(t)) % mix.size()];
                sink += c.ExecuteAction();
            }
            ours += Seconds(start);
            state.PauseTiming();
            for (size_t i = 0; i < world.creatures.size(); ++i)
                if (mix[(i + size_t(t)) % mix.size()].m_actionId == 182) {
                    ++overridesAsked;
                    overridesSet += world.creatures[i]->m_nOverrideTimer == 30;
                }
            state.ResumeTiming();
            start = std::chrono::steady_clock::now();
            for (size_t i = 0; i < world.creatures.size(); ++i) {
                CGameSprite& c = *world.creatures[i];
                c.m_curAction = mix[(i + size_t(t)) % mix.size()];
                const int16_t id = c.m_curAction.m_actionId;
                sink += table[size_t(id)](c);
            }
            base += Seconds(start);
        }
        ++passes;
        bool done = world.creatures.size() == size_t(BenchScriptedWorld::kCreatures) && overridesAsked > 0
                    && overridesSet == overridesAsked;
        for (CGameSprite* c : world.creatures)
            done = done && c->m_nMoraleLevel >= 1 && c->m_nMoraleLevel <= 5;
        if (!BenchCheck(state, done, "a creature did not run the mix timed"))
            break;
    }
    benchmark::DoNotOptimize(sink);
    const double perTick = ours / (double(kTicks) * passes), basePerTick = base / (double(kTicks) * passes);
    state.counters["ratio"] = perTick / basePerTick;
    BenchTargets(state, {{"ratio", "<=", 2}});
    std::printf("creature action dispatch, 64 creatures: %.2f us a tick, plain table %.2f us, ratio %.2fx "
                "(target within 2x)\n",
                perTick * 1e6, basePerTick * 1e6, perTick / basePerTick);
}

} // namespace

BENCHMARK(BM_CreatureActionDispatch)->Unit(benchmark::kMillisecond)->Iterations(3);
