// One update of the running game (the world screen's upkeep with the world
// flag) over a loaded 64 x 64-cell area of 64 creatures, 6 of them the
// party, each with a script: 1,024 updates, so that every phase of the
// creatures' periodic work occurs. The baseline, measured in the same run,
// does the work an update cannot do without: one tick of the world clock
// and the same area's own update. Printed: the ratio (target within 1.2x)
// and the update's microseconds.

#include "bench/support/BenchScriptedWorld.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <vector>

namespace {

constexpr int kCreatures = BenchScriptedWorld::kCreatures;
constexpr int kPartySize = BenchScriptedWorld::kPartySize;
constexpr int kTicks = 1024;

using World = BenchScriptedWorld;

World& Build()
{
    static bool started = false;
    World& world = BenchBuildScriptedWorld("tarvon-bench-world-upkeep");
    if (started)
        return world;
    started = true;
    CVasGame& game = *world.app->m_pGame;
    game.m_nCharacters = kPartySize;
    game.m_bGameInProgress = 1;
    // A game whose first-game help was seen: the upkeep does not pause it.
    CVariable shown{};
    shown.SetName("TutorialShown");
    shown.m_intValue = 1;
    game.m_variables.Add(shown);
    return world;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_WorldUpkeep(benchmark::State& state)
{
    World& world = Build();
    CVasGame& game = *world.app->m_pGame;
    CScreenWorld& screen = *world.app->m_pScreenWorld;
    double ours = 0, base = 0;
    int passes = 0;
    const size_t count = world.creatures.size();
    std::vector<uint32_t> seen(count), oursUpdates(count), baseUpdates(count);
    // The creatures' update counts since the last look, added to a side.
    auto collect = [&](std::vector<uint32_t>& side) {
        for (size_t i = 0; i < count; ++i) {
            side[i] += world.creatures[i]->m_nUpdateCount - seen[i];
            seen[i] = world.creatures[i]->m_nUpdateCount;
        }
    };
    for (auto _ : state) {
        std::fill(oursUpdates.begin(), oursUpdates.end(), 0u);
        std::fill(baseUpdates.begin(), baseUpdates.end(), 0u);
        collect(oursUpdates);
        std::fill(oursUpdates.begin(), oursUpdates.end(), 0u);
        const uint32_t timeBefore = game.m_worldTime.m_gameTime;
        for (int t = 0; t < kTicks; ++t) {
            auto start = std::chrono::steady_clock::now();
            screen.UpdateGameState(1);
            ours += Seconds(start);
            collect(oursUpdates);
            ++world.app->m_nUpdateCount;
            start = std::chrono::steady_clock::now();
            game.m_worldTime.UpdateTime(0);
            world.area->AIUpdate();
            base += Seconds(start);
            collect(baseUpdates);
            ++world.app->m_nUpdateCount;
        }
        ++passes;
        // The clock ticked in both, and the upkeep updated each creature
        // (the party every update) as often as the area's own update did.
        bool done = count == kCreatures && world.area->m_loaded &&
                    game.m_worldTime.m_gameTime - timeBefore == uint32_t(2 * kTicks);
        // (The area spreads the updates of creatures it updates less often
        // over the update count, which the two sides see one apart, and
        // leaves out those it has no reason to update.)
        for (size_t i = 0; i < count; ++i)
            done = done && oursUpdates[i] + 1 >= baseUpdates[i] &&
                   baseUpdates[i] + 1 >= oursUpdates[i] &&
                   (i >= size_t(kPartySize) || oursUpdates[i] == uint32_t(kTicks));
        if (!BenchCheck(state, done, "an update did not tick the clock or update every creature as the area does"))
            break;
    }
    const double perTick = ours / (double(kTicks) * passes), basePerTick = base / (double(kTicks) * passes);
    state.counters["update_us"] = perTick * 1e6;
    state.counters["ratio"] = perTick / basePerTick;
    BenchTargets(state, {{"ratio", "<=", 1.2}});
    std::printf("world upkeep, 64 creatures: %.1f us an update, baseline %.1f us, ratio %.2fx (target within "
                "1.2x)\n",
                perTick * 1e6, basePerTick * 1e6, perTick / basePerTick);
}

} // namespace

BENCHMARK(BM_WorldUpkeep)->Unit(benchmark::kMillisecond)->Iterations(3);
