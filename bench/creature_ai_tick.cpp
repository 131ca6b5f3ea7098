// The creature's own update tick over 64 creatures of a loaded 64 x 64-cell
// area read through the resource manager: 6 party members, hostiles and
// neutrals, half of the others walking, every one with a script. One tick
// runs, per creature, the update test and ProcessAI; 1,024 ticks so that
// every phase (scripts 16, timers 15, periodic updates 16 and 2048) occurs.
// The baseline, measured in the same run: per creature, resolve the id
// through the registry, advance both counters, look the current action up
// in "Instant", recompute the step vector toward the walk's end, and the
// plainest form of the statistics pass every update runs (draw the round's
// rolls in the creature's phase, ask both effect lists and the creature
// whether a rebuild is wanted, compare each memorised spell level with its
// slots).
// Printed: the ratio (target within 10x), the ratio against the baseline
// without the statistics pass, and the 64-creature tick against the 2 ms
// goal.

#include "bench/support/BenchScriptedWorld.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CAIScript.h"

#include <benchmark/benchmark.h>

#include <array>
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

// The plainest form of the per-update part of the statistics pass: the
// pass runs at every update of an active creature, and each time it asks
// whether its round's periodic part is due (drawing the round's nine
// rolls), whether anything asked for a rebuild, and whether a memorised
// spell level holds more spells than its slots.
int64_t PlainStatsPass(CGameSprite& sprite, uint32_t update, std::array<uint8_t, 9>& rolls, uint32_t& seed)
{
    int64_t sum = 0;
    if (update % 15 == uint32_t(sprite.m_id) % 15)
        for (uint8_t& roll : rolls) {
            seed = seed * 1103515245u + 12345u;
            roll = uint8_t((seed >> 16) % 20 + 1);
        }
    sum += sprite.m_timedEffectList.m_bRecompute + sprite.m_equipedEffectList.m_bRecompute + sprite.m_bStatsChanged +
           sprite.m_bStatsPassPending;
    const CEffectiveStats& stats = sprite.m_derivedStats;
    for (int level = 0; level < 9; ++level)
        sum += sprite.m_memorizedSpellsMage[level].GetCount() >
               stats.m_memorizedSpellsLevelArcane[level].m_nMemorizableSpellsAfterEffects;
    for (int level = 0; level < 7; ++level)
        sum += sprite.m_memorizedSpellsPriest[level].GetCount() >
               stats.m_memorizedSpellsLevelDivine[level].m_nMemorizableSpellsAfterEffects;
    return sum + rolls[0];
}

// The plainest per-creature work a tick must at least do.
struct Baseline {
    std::vector<uint32_t> updates, rounds;
    std::vector<CPoint> steps;
    std::vector<std::array<uint8_t, 9>> rolls;
    uint32_t seed = 1;
    // Off: the figure without the statistics pass, printed beside.
    bool withStatsPass = true;
    explicit Baseline(const World& world)
        : updates(world.creatures.size()), rounds(world.creatures.size()), steps(world.creatures.size()),
          rolls(world.creatures.size())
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
            if (withStatsPass)
                sum += PlainStatsPass(*sprite, updates[i], rolls[i], seed);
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
    Baseline withoutPass(world);
    withoutPass.withStatsPass = false;
    double ours = 0, base = 0, baseWithoutPass = 0;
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
            // What the tick posted is delivered before the next, as at the
            // start of every frame of the game: left queued, the messages
            // of 1,024 ticks made every allocation of the timed ticks grow
            // the heap.
            GameGetRouter()->ProcessMessages();
            ++game.m_worldTime.m_gameTime;
            ++world.app->m_nUpdateCount;
            start = std::chrono::steady_clock::now();
            sink += baseline.Tick(world);
            base += Seconds(start);
            start = std::chrono::steady_clock::now();
            sink += withoutPass.Tick(world);
            baseWithoutPass += Seconds(start);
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
    const double withoutPassPerTick = baseWithoutPass / (double(kTicks) * passes);
    state.counters["tick_ms"] = perTick * 1e3;
    state.counters["ratio"] = perTick / basePerTick;
    BenchTargets(state, {{"ratio", "<=", 10}});
    state.counters["ratio_without_pass"] = perTick / withoutPassPerTick;
    std::printf("creature AI tick, 64 creatures: %.4f ms a tick (goal 2 ms), baseline %.2f us, ratio %.2fx "
                "(target within 10x); baseline without the statistics pass %.2f us, ratio %.2fx\n",
                perTick * 1e3, basePerTick * 1e6, perTick / basePerTick, withoutPassPerTick * 1e6,
                perTick / withoutPassPerTick);
}

} // namespace

BENCHMARK(BM_CreatureAITick)->Unit(benchmark::kMillisecond)->Iterations(3);
