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

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/script/CAIScript.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kCells = 64;
constexpr int kCreatures = 64;
constexpr int kPartySize = 6;
constexpr int kTicks = 1024;

struct World {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameSprite*> creatures;
};

World& Build()
{
    static World world;
    if (world.app != nullptr)
        return world;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-creature-ai";
    std::filesystem::create_directories(root / "override");
    datakit::BmpImage image;
    image.width = image.height = kCells;
    image.bits = 4;
    for (int i = 0; i < 16; ++i)
        image.palette.push_back(uint32_t(i) * 0x111111u);
    image.pixels.assign(size_t(kCells) * kCells, 1);
    std::ofstream(root / "override" / "BENCHSR.bmp", std::ios::binary) << datakit::WriteBmp(image);
    // A script with one always-true block whose action is done at once.
    datakit::CompiledBlock block;
    datakit::CompiledAction done;
    done.id = 1;
    block.responses.push_back({100, {done}});
    std::ofstream(root / "override" / "BENCHAI.qsc", std::ios::binary)
        << datakit::CompiledScriptWriter().Block(block).Build();
    world.app = BenchStartApp(root.c_str(), root.c_str(), true);
    CVasGame& game = *world.app->m_pGame;
    world.area = new CGameArea(0);
    world.area->m_searchMap.Load(world.area, "BENCHSR");
    world.area->m_visibility.Init(kCells * 16, kCells * 12);
    world.area->m_loaded = 1;
    world.area->m_resourceName = "BENCHAR";
    game.m_gameAreas[0] = world.area;
    game.SetVisibleAreaIndex(0);
    game.m_worldTime.m_active = 1;

    for (int i = 0; i < kCreatures; ++i) {
        datakit::CreatureFile file;
        file.ea = i < kPartySize ? 2 : (i % 3 == 0 ? 255 : 128);
        file.scripts[0] = "BENCHAI";
        const std::string bytes = datakit::WriteCreatureFile(file);
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), uint64_t(1) << 32, "BENCH");
        if (sprite == nullptr)
            continue;
        if (i < kPartySize)
            game.m_characterPortraits[i] = sprite->m_id;
        const CPoint cell(4 + (i % 8) * 7, 4 + (i / 8) * 7);
        sprite->AddToArea(world.area, SearchCellCentre(cell), 0, 0);
        sprite->m_updateMask = 0;
        // Half of the others are on their way somewhere.
        if (i >= kPartySize && i % 2 == 0)
            sprite->m_moveDestination = SearchCellCentre(CPoint(cell.x + 3, cell.y + 3));
        world.creatures.push_back(sprite);
    }
    world.area->SortDrawLists();
    return world;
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
