// Walking actions over 64 creatures of a loaded area read through the
// resource manager: each takes one action step per tick for 1,000 ticks, a
// third walking to points (23), a third following a neighbour (180), a
// third random walking (85). The baseline, measured in the same run, does
// per creature what a step must at least do by the plainest means: it
// resolves its target, computes the cell distance to its goal, compares
// the goal cell with its last destination and reads 100 footprint costs
// from a plain array. Also printed: the worst of 20 random-destination
// draws that run all 20 passes of 100 samples, in microseconds.
// Printed: the ratio (target within 5x).

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchScriptedWorld.h"
#include "bench/support/BenchTarget.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/creature/CGameSprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTicks = 1000;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The action of the i-th creature: a walk, a follow of its neighbour or a
// random walk.
CAIAction ActionOf(const BenchScriptedWorld& world, size_t i)
{
    const CGameSprite& c = *world.creatures[i];
    switch (i % 3) {
    case 0:
        return CAIAction(23, c.m_position + CPoint(160, 60), 0, -1);
    case 1: {
        CAIAction follow(180, CAIObjectType::AnyObject, 0, -1, 0);
        follow.m_target.m_instance = world.creatures[i - 1]->m_id;
        return follow;
    }
    default:
        return CAIAction(85, 0);
    }
}

void BM_CreatureWalkingActions(benchmark::State& state)
{
    BenchScriptedWorld& world = BenchBuildScriptedWorld("tarvon-bench-creature-walking");
    CGameArea& area = *world.area;
    const int cells = BenchScriptedWorld::kCells;
    area.m_view.m_nAreaWidth = cells * 16;
    area.m_view.m_nAreaHeight = cells * 12;
    area.m_view.m_viewRect = CRect(0, 0, cells * 16, cells * 12);
    // Seen everywhere: the random walkers are on screen and draw.
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
            area.m_visibility.SetExplored(CPoint(x * 16, y * 12));
    CVasGame& game = *world.app->m_pGame;
    std::vector<uint8_t> costs(size_t(cells) * cells, 1);
    std::vector<CPoint> lastGoal(world.creatures.size(), CPoint(-1, -1));
    double ours = 0, base = 0;
    int passes = 0;
    int64_t sink = 0;
    int planned = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < world.creatures.size(); ++i) {
            world.creatures[i]->ClearAllActions();
            world.creatures[i]->SetCurrentAction(ActionOf(world, i));
        }
        planned = 0;
        for (int t = 0; t < kTicks; ++t) {
            auto start = std::chrono::steady_clock::now();
            for (CGameSprite* c : world.creatures) {
                sink += c->ExecuteAction();
                ++c->m_nActionStepCount;
            }
            ours += Seconds(start);
            // The random walkers' planned cycles are taken back untimed:
            // the next tick steps the same action again.
            for (size_t i = 2; i < world.creatures.size(); i += 3) {
                CGameSprite& c = *world.creatures[i];
                planned += c.m_actionQueue.GetCount() > 0 ? 1 : 0;
                c.ClearActions(0);
                c.m_curAction = CAIAction(85, 0);
            }

            start = std::chrono::steady_clock::now();
            for (size_t i = 0; i < world.creatures.size(); ++i) {
                CGameSprite& c = *world.creatures[i];
                CGameObject* target = nullptr;
                const int32_t id = c.m_curAction.m_target.m_instance;
                if (id > 0)
                    game.m_objectRegistry.GetShared(uint32_t(id), &target);
                const CPoint goal = target != nullptr ? target->m_position : c.m_curAction.m_point;
                const CPoint a = SearchCellOfPoint(c.m_position), b = SearchCellOfPoint(goal);
                sink += std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
                sink += SearchCellOfPoint(lastGoal[i]) == b ? 1 : 0;
                lastGoal[i] = goal;
                for (int k = 0; k < 100; ++k)
                    sink += costs[size_t((b.y + k) % cells) * cells + size_t((b.x + k) % cells)];
            }
            base += Seconds(start);
        }
        ++passes;
        // Walkers asked for their paths, followers resolved their leaders,
        // random walkers planned cycles.
        bool done = world.creatures.size() == size_t(BenchScriptedWorld::kCreatures) && planned > 0;
        for (size_t i = 0; i < world.creatures.size(); i += 3)
            done = done && world.creatures[i]->m_lastSearchDestination == world.creatures[i]->m_curAction.m_point;
        for (size_t i = 1; i < world.creatures.size(); i += 3)
            done = done && world.creatures[i]->m_curAction.m_actionId == 180;
        if (!BenchCheck(state, done, "a creature did not take the steps timed"))
            break;
    }
    benchmark::DoNotOptimize(sink);

    // The worst draw: a radius the view-sized box keeps missing, so that
    // every pass of 100 samples runs.
    CGameSprite& wanderer = *world.creatures[2];
    area.m_view.m_viewRect = CRect(0, 0, 40, 30);
    wanderer.m_distance1 = 24;
    wanderer.m_restingPoint = wanderer.m_position;
    const int zero[] = {0};
    PellixScriptRand(zero, 1);
    double worst = 0;
    bool failed = true;
    for (int draw = 0; draw < 20; ++draw) {
        CPoint destination;
        const auto start = std::chrono::steady_clock::now();
        failed = !wanderer.DrawRandomDestination(destination) && failed;
        worst = std::max(worst, Seconds(start));
    }
    PellixScriptRand(nullptr, 0);
    BenchCheck(state, failed, "the worst draw ended early");

    const double perTick = ours / (double(kTicks) * passes), basePerTick = base / (double(kTicks) * passes);
    state.counters["ratio"] = perTick / basePerTick;
    BenchTargets(state, {{"ratio", "<=", 5}});
    std::printf("walking actions, 64 creatures: %.2f us a tick, plain steps %.2f us, ratio %.2fx (target within 5x); "
                "worst draw of 20 x 100 samples %.1f us\n",
                perTick * 1e6, basePerTick * 1e6, perTick / basePerTick, worst * 1e6);
}

} // namespace

BENCHMARK(BM_CreatureWalkingActions)->Unit(benchmark::kMillisecond)->Iterations(3);
