// One update's forced behaviour and round upkeep for 200 creatures in a
// 64 x 64-cell open area that also holds 200 trapped doors: per creature
// the death state, the berserk stage, the party-hold clean-up, the forced
// actions, the round's upkeep on its round in phase (a tenth of them in
// search mode, each searching both lists in range) and sleep.
// The baseline, measured in the same run: per creature read the state
// flags and the statistics the upkeep reads (luck, find traps, detect
// illusion, berserk stages, held) and, for the searchers, run the area's
// range queries of both lists alone and look at every object found.
// Printed: microseconds per update of each and the ratio.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 64;
constexpr int kCreatures = 200;
constexpr int kObjects = 200;
constexpr int kUpdates = 200;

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
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-round-upkeep";
    std::filesystem::create_directories(root / "override");
    std::ofstream(root / "override" / "BENCHSR.bmp", std::ios::binary)
        << datakit::WriteUniformBmp(kCells, kCells, 4);
    world.app = BenchStartApp(root.c_str(), root.c_str(), true);
    CVasGame& game = *world.app->m_pGame;
    world.area = new CGameArea(0);
    world.area->m_searchMap.Load(world.area, "BENCHSR");
    world.area->m_visibility.Init(kCells * 16, kCells * 12);
    world.area->m_loaded = 1;
    game.m_gameAreas[0] = world.area;
    game.SetVisibleAreaIndex(0);
    game.m_worldTime.m_active = 1;

    // Trapped doors no search can find: the work repeats every round.
    for (int i = 0; i < kObjects; ++i) {
        auto* door = new CGameDoor;
        uint32_t id = 0;
        if (game.m_objectRegistry.Add(&id, door, 0) != CGameObjectRegistry::kSuccess) {
            delete door;
            continue;
        }
        door->m_id = int32_t(id);
        door->m_trapped = 1;
        door->m_trapDetectDifficulty = 100;
        door->m_flags = CGameDoor::kTrapDetectable;
        door->AddToArea(world.area, SearchCellCentre(CPoint(2 + (i % 20) * 3, 2 + (i / 20) * 6)), 0, 0);
    }
    datakit::CreatureFile file;
    file.ea = 2;
    const std::string bytes = datakit::WriteCreatureFile(file);
    for (int i = 0; i < kCreatures; ++i) {
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "BENCH");
        if (sprite == nullptr)
            continue;
        sprite->AddToArea(world.area, SearchCellCentre(CPoint(3 + (i % 20) * 3, 4 + (i / 20) * 6)), 0, 0);
        if (i % 10 == 0)
            sprite->m_nModalState = 2;
        world.creatures.push_back(sprite);
    }
    world.area->SortDrawLists();
    return world;
}

void BM_RoundUpkeep(benchmark::State& state)
{
    World& world = Build();
    if (!BenchCheck(state, world.creatures.size() == size_t(kCreatures), "the creatures could not be built"))
        return;
    CGameArea& area = *world.area;
    for (auto _ : state) {
        uint32_t roundsBefore = 0;
        for (CGameSprite* sprite : world.creatures)
            roundsBefore += sprite->m_nRoundCount;
        const auto start = std::chrono::steady_clock::now();
        for (int update = 0; update < kUpdates; ++update) {
            for (CGameSprite* sprite : world.creatures) {
                // Every update is the creature's round, so each runs its upkeep.
                sprite->m_nRoundCounter = uint32_t(sprite->m_id) % 100;
                sprite->UpdateDeathState();
                sprite->UpdateBerserkStage();
                sprite->ClearStatesWhileHeld();
                if (!sprite->ApplyForcedActions())
                    sprite->UpdateBardSong();
                sprite->UpdateSleep();
            }
        }
        const auto middle = std::chrono::steady_clock::now();
        int64_t seen = 0;
        for (int update = 0; update < kUpdates; ++update) {
            for (CGameSprite* sprite : world.creatures) {
                const CEffectiveStats& stats = sprite->GetActiveStats();
                int64_t read = stats.m_stateFlags & 0x8000082Fu;
                read += stats.GetStat(32) + stats.GetStat(28) + stats.GetStat(136) + stats.GetStat(143) +
                        stats.GetStat(144) + stats.GetStat(58);
                benchmark::DoNotOptimize(read);
                if (sprite->m_nModalState != 2)
                    continue;
                CPtrList found;
                const int32_t range = sprite->GetVisibleDistance() / 2;
                area.GetObjectsInRange(sprite->m_position, CAIObjectType::AnyObject, range,
                                       sprite->GetVisibleTerrainTable(), found, 0, 1);
                area.GetBackObjectsInRange(sprite->m_position, CAIObjectType::AnyObject, range,
                                           sprite->GetVisibleTerrainTable(), found, 0, 0, 1);
                for (POSITION at = found.GetHeadPosition(); at != nullptr;)
                    seen += reinterpret_cast<intptr_t>(found.GetNext(at)) != 0;
            }
        }
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(seen);
        world.app->m_router.DiscardMessages();
        uint32_t roundsAfter = 0;
        for (CGameSprite* sprite : world.creatures)
            roundsAfter += sprite->m_nRoundCount;
        if (!BenchCheck(state, roundsAfter - roundsBefore == uint32_t(kUpdates * kCreatures) && seen > 0,
                        "not every creature counted its rounds, or the searchers found nothing"))
            return;
        const double ours = std::chrono::duration<double>(middle - start).count() / kUpdates;
        const double base = std::chrono::duration<double>(end - middle).count() / kUpdates;
        state.counters["update_us"] = ours * 1e6;
        state.counters["baseline_us"] = base * 1e6;
        state.counters["ratio"] = ours / base;
        std::printf("round upkeep: %.1f us per update, flags and range queries %.1f us, ratio %.2fx\n",
                    ours * 1e6, base * 1e6, ours / base);
    }
}
BENCHMARK(BM_RoundUpkeep)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
