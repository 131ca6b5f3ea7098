// The creature's own update tick over 64 creatures of a loaded 64 x 64-cell
// area read through the resource manager: 6 party members, hostiles and
// neutrals, half of the others walking, every one with a script. One tick
// runs, per creature, the update test and ProcessAI; 1,024 ticks so that
// every phase (scripts 16, timers 15, periodic updates 16 and 2048) occurs.
// The baseline, measured in the same run: per creature, resolve the id
// through the registry, advance both counters, look the current action up
// in "Instant" and recompute the step vector toward the walk's end.
// Printed: the ratio (target within 10x) and the 64-creature tick against
// the 2 ms goal.

#include "bench/support/BenchScriptedWorld.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/script/CAIScript.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kCreatures = BenchScriptedWorld::kCreatures;
constexpr int kPartySize = BenchScriptedWorld::kPartySize;
constexpr int kTicks = 1024;

using World = BenchScriptedWorld;

World& Build()
{
    return BenchBuildScriptedWorld("tarvon-bench-creature-ai");
}

// The plainest per-creature work a tick must at least do.
struct Baseline {
    std::vector<uint32_t> updates, rounds;
    std::vector<CPoint> steps;
    explicit Baseline(const World& world)
        : updates(world.creatures.size()), rounds(world.creatures.size()), steps(world.creatures.size())
    {
    }
    int64_t Tick(World& world)
    {
        int64_t sum = 0;
        CVasGame& game = *world.app->m_pGame;
        for (size_t i = 0; i < world.creatures.size(); ++i) {
            CGameObject* object = nullptr;
            game.m_objectRegistry.GetShared(uint32_t(world.creatures[i]->m_id), &object);
            auto* sprite = static_cast<CGameSprite*>(object);
            if (sprite == nullptr)
                continue;
            ++updates[i];
            ++rounds[i];
            sum += game.m_ruleTables.m_idsInstant.Find(sprite->m_curAction.m_actionId) != nullptr;
            const int64_t dx = sprite->m_moveDestination.x - sprite->m_position.x;
            const int64_t dy = sprite->m_moveDestination.y - sprite->m_position.y;
            const int64_t d = int64_t(std::lround(std::sqrt(double(dx * dx + 16 * dy * dy / 9))));
            if (d != 0)
                steps[i] = CPoint(int32_t(dx * 1024 * 6 / d), int32_t((4 * dy / 3) * 1024 * 6 / d));
            sum += steps[i].x + updates[i] + rounds[i];
        }
        return sum;
    }
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CreatureAITick(benchmark::State& state)
{
    World& world = Build();
    CVasGame& game = *world.app->m_pGame;
    Baseline baseline(world);
    double ours = 0, base = 0;
    int passes = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        std::vector<uint32_t> updatesBefore, scriptsBefore;
        for (CGameSprite* sprite : world.creatures) {
            updatesBefore.push_back(sprite->m_nUpdateCount);
            scriptsBefore.push_back(sprite->m_nScriptPasses);
        }
        for (int t = 0; t < kTicks; ++t) {
            const uint32_t frame = uint32_t(world.app->m_nUpdateCount);
            auto start = std::chrono::steady_clock::now();
            for (CGameSprite* sprite : world.creatures)
                if (sprite->ShouldAIUpdate(1, frame))
                    sprite->ProcessAI();
            ours += Seconds(start);
            ++game.m_worldTime.m_gameTime;
            ++world.app->m_nUpdateCount;
            start = std::chrono::steady_clock::now();
            sink += baseline.Tick(world);
            base += Seconds(start);
        }
        ++passes;
        // Every creature counted every tick and ran its 64 script passes.
        bool done = world.creatures.size() == kCreatures;
        for (size_t i = 0; i < world.creatures.size(); ++i)
            done = done && world.creatures[i]->m_nUpdateCount - updatesBefore[i] == uint32_t(kTicks) &&
                   world.creatures[i]->m_nScriptPasses - scriptsBefore[i] == uint32_t(kTicks / 16);
        if (!BenchCheck(state, done, "a creature did not run every update and script pass timed"))
            break;
    }
    benchmark::DoNotOptimize(sink);
    const double perTick = ours / (double(kTicks) * passes), basePerTick = base / (double(kTicks) * passes);
    state.counters["tick_ms"] = perTick * 1e3;
    state.counters["ratio"] = perTick / basePerTick;
    std::printf("creature AI tick, 64 creatures: %.4f ms a tick (goal 2 ms), baseline %.2f us, ratio %.2fx "
                "(target within 10x)\n",
                perTick * 1e3, basePerTick * 1e6, perTick / basePerTick);
}

} // namespace

BENCHMARK(BM_CreatureAITick)->Unit(benchmark::kMillisecond)->Iterations(3);
