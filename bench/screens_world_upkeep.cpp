// One update of the running game (the world screen's upkeep with the world
// flag) over a loaded 64 x 64-cell area of 64 creatures, 6 of them the
// party, each with a script: 1,024 updates, so that every phase of the
// creatures' periodic work occurs. The baseline, measured in the same run,
// does the work an update cannot do without: one tick of the world clock
// and the same area's own update. Printed: the ratio (target within 1.2x)
// and the update's microseconds.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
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
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-world-upkeep";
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
    std::printf("world upkeep, 64 creatures: %.1f us an update, baseline %.1f us, ratio %.2fx (target within "
                "1.2x)\n",
                perTick * 1e6, basePerTick * 1e6, perTick / basePerTick);
}

} // namespace

BENCHMARK(BM_WorldUpkeep)->Unit(benchmark::kMillisecond)->Iterations(3);
