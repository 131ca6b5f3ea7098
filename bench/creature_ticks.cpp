// Creatures over one 64 x 64-cell open area built from a search bitmap and
// creature files read through the resource manager.
//
// WorldTick: 64 creatures (6 party members with their fog-of-war viewers,
// half of the rest walking back and forth between two points, the others
// standing); one tick is the path-search service and CGameArea::AIUpdate
// with every creature update.
// Walking: the same 64 creatures all walking; one tick is WalkStep and
// UpdateTurning of each on the live search map.
// The baseline, measured in the same run: per creature, resolve the id
// through the registry, re-aim the step at the end walked to as the walk
// does every tick, advance a fixed-point position and, on entering another
// cell, clear its 3 x 3 footprint bytes in a plain array, test the new cell
// and set them there. Walking adds what a walker of a real body does
// besides: turn the facing a notch toward the way walked every tick and, on
// entering a cell, face the goal anew and look the cell's footstep sound up
// by name in a hashed index of the install's names; its ratio against the
// plain walk alone is printed beside.
// Printed: the time per tick of each and the ratio, over all passes and
// for the best pass of each.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResStartup.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCells = 64;
constexpr int kCreatures = 64;
constexpr int kPartySize = 6;
constexpr int kTicks = 200;

struct World {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameSprite*> creatures;
    std::vector<CPoint> from, to;
};

World& Build()
{
    static World world;
    if (world.app != nullptr)
        return world;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-creatures";
    std::filesystem::create_directories(root / "override");
    datakit::BmpImage image;
    image.width = image.height = kCells;
    image.bits = 4;
    for (int i = 0; i < 16; ++i)
        image.palette.push_back(uint32_t(i) * 0x111111u);
    image.pixels.assign(size_t(kCells) * kCells, 1);
    std::ofstream(root / "override" / "BENCHSR.bmp", std::ios::binary) << datakit::WriteBmp(image);
    world.app = BenchStartApp(root.c_str(), root.c_str(), true);
    CVasGame& game = *world.app->m_pGame;
    world.area = new CGameArea(0);
    world.area->m_searchMap.Load(world.area, "BENCHSR");
    world.area->m_visibility.Init(kCells * 16, kCells * 12);
    world.area->m_loaded = 1;
    game.m_gameAreas[0] = world.area;
    game.SetVisibleAreaIndex(0);
    game.m_worldTime.m_active = 1;

    datakit::CreatureFile file;
    file.ea = 128;
    const std::string bytes = datakit::WriteCreatureFile(file);
    for (int i = 0; i < kCreatures; ++i) {
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "BENCH");
        if (sprite == nullptr)
            continue;
        // The body's own pace, which every statistics pass starts from.
        sprite->m_pAnimation->m_moveScale = 6;
        sprite->m_pAnimation->m_moveScaleCurrent = 6;
        // Rows of eight, four cells apart; each walks eight cells across.
        const CPoint cell(4 + (i % 8) * 7, 4 + (i / 8) * 7);
        const CPoint start = SearchCellCentre(cell);
        // Party members enter as such, so each looks through the fog as a
        // viewer of the area.
        if (i < kPartySize)
            game.m_characterPortraits[i] = sprite->m_id;
        // Entering the area marks the footprint on the search map.
        sprite->AddToArea(world.area, start, 0, 0);
        world.creatures.push_back(sprite);
        world.from.push_back(start);
        world.to.push_back(SearchCellCentre(CPoint(cell.x + 3, cell.y + 3)));
    }
    world.area->SortDrawLists();
    return world;
}

// Sends a creature on to the other end once it stands. A walk ends inside
// the goal's cell, seldom on its exact point: the cell it stands in says
// which end it reached (an exact comparison sent every walker back to the
// goal it stood on, so after the first crossing the creatures only stepped
// in place).
void KeepWalking(World& world, size_t i)
{
    CGameSprite* sprite = world.creatures[i];
    if (sprite->m_pPath != nullptr || sprite->m_pPathSearch != nullptr)
        return;
    const bool atFarEnd = SearchCellOfPoint(sprite->m_position) == SearchCellOfPoint(world.to[i]);
    sprite->MoveToPoint(atFarEnd ? world.from[i] : world.to[i], 0);
}

// The plainest code for what a walking tick must do: re-aim the step at the
// end walked to from where the creature stands (a square root and two
// divisions, every tick), turn the facing a notch toward the way walked,
// advance in fixed point, and on entering another cell lift the 3 x 3
// footprint, test the new cell for other creatures and mark the footprint
// there, face the goal anew, and name the footstep sound of the cell's
// terrain (with its variant letter) and look it up by name, as a walker
// entering a cell does.
struct Baseline {
    std::vector<CPoint> exact, cell;
    std::vector<uint8_t> toFarEnd;
    std::vector<int> facing, targetFacing;
    std::vector<uint8_t> marks = std::vector<uint8_t>(size_t(kCells) * kCells);
    // The terrain of every cell (the search map's), and the install's names
    // hashed by their eight case-folded bytes.
    std::vector<uint8_t> terrain = std::vector<uint8_t>(size_t(kCells) * kCells, 1);
    std::unordered_map<uint64_t, int> names;
    uint32_t seed = 1;
    int blocked = 0;
    // Off: the plain walk alone (the world tick's baseline).
    bool turnsAndFootsteps = true;
    explicit Baseline(const World& world, bool withTurnsAndFootsteps) : turnsAndFootsteps(withTurnsAndFootsteps)
    {
        for (size_t i = 0; i < world.creatures.size(); ++i) {
            exact.push_back(CPoint(world.from[i].x << 10, (world.from[i].y * 4 / 3) << 10));
            cell.push_back(SearchCellOfPoint(world.from[i]));
            toFarEnd.push_back(1);
            facing.push_back(0);
            targetFacing.push_back(0);
            Mark(cell.back(), 1);
        }
        for (int n = 0; n < 256; ++n)
            names.emplace(NameKey(("RES" + std::to_string(n)).c_str()), n);
    }
    static uint64_t NameKey(const char* name)
    {
        uint64_t key = 0;
        int i = 0;
        for (; i < 8 && name[i] != '\0'; ++i)
            key = (key << 8) | uint8_t(name[i] >= 'A' && name[i] <= 'Z' ? name[i] + 32 : name[i]);
        return i == 0 ? 0 : key << (8 * (8 - i));
    }
    // One of sixteen compass steps: 0 toward the bottom of the screen, 4
    // left, 8 top, 12 right.
    static int FacingOf(int64_t dx, int64_t dy)
    {
        const double turns = std::atan2(double(-dx), double(dy)) / (2 * 3.14159265358979);
        return int(std::lround(turns * 16)) & 15;
    }
    int Footstep(const CPoint& at)
    {
        static const char* const kWalk[16] = {nullptr,  "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06",
                                              "WAL_01", "WAL_03", nullptr,  "WAL_02", nullptr,  "WAL_01",
                                              nullptr,  nullptr,  nullptr,  "WAL_04"};
        const char* walk = kWalk[terrain[size_t(at.x + at.y * kCells)] & 15];
        if (walk == nullptr)
            return 0;
        char name[9] = {};
        std::memcpy(name, walk, 6);
        seed = seed * 1103515245u + 12345u;
        const int variant = int((seed >> 16) % 4);
        if (variant != 3)
            name[6] = char('a' + variant);
        const auto found = names.find(NameKey(name));
        return found != names.end() ? found->second : -1;
    }
    void Mark(const CPoint& at, int delta)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = at.x + dx, y = at.y + dy;
                if (x >= 0 && y >= 0 && x < kCells && y < kCells)
                    marks[size_t(x + y * kCells)] = uint8_t(marks[size_t(x + y * kCells)] + delta);
            }
    }
    static CPoint PositionOf(const CPoint& at) { return CPoint(at.x >> 10, int32_t((3 * int64_t(at.y)) / 4096)); }
    int64_t Tick(World& world)
    {
        int64_t sum = 0;
        CVasGame& game = *world.app->m_pGame;
        constexpr int64_t kSpeed = 6;
        for (size_t i = 0; i < world.creatures.size(); ++i) {
            CGameObject* object = nullptr;
            game.m_objectRegistry.GetShared(uint32_t(world.creatures[i]->m_id), &object);
            sum += object != nullptr ? object->m_id : 0;
            const CPoint at = PositionOf(exact[i]);
            CPoint goal = toFarEnd[i] ? world.to[i] : world.from[i];
            if (goal.x / 8 == (at.x + 4) / 8 && goal.y / 6 == (at.y + 3) / 6) {
                toFarEnd[i] ^= 1;
                goal = toFarEnd[i] ? world.to[i] : world.from[i];
            }
            const int64_t dx = goal.x - at.x;
            const int64_t dy = int64_t(goal.y) * 4 / 3 - int64_t(at.y) * 4 / 3;
            const int64_t dist = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
            if (turnsAndFootsteps && facing[i] != targetFacing[i])
                facing[i] = (facing[i] + (((targetFacing[i] - facing[i]) & 15) < 8 ? 1 : 15)) & 15;
            if (dist == 0)
                continue;
            const CPoint before = exact[i];
            exact[i].x += int32_t((dx * kSpeed << 10) / dist);
            exact[i].y += int32_t((dy * kSpeed << 10) / dist);
            const CPoint now = SearchCellOfPoint(PositionOf(exact[i]));
            if (now.x != cell[i].x || now.y != cell[i].y) {
                Mark(cell[i], -1);
                if (now.x < 0 || now.y < 0 || now.x >= kCells || now.y >= kCells ||
                    marks[size_t(now.x + now.y * kCells)] != 0) {
                    exact[i] = before;
                    Mark(cell[i], 1);
                    ++blocked;
                    continue;
                }
                Mark(now, 1);
                cell[i] = now;
                if (turnsAndFootsteps) {
                    targetFacing[i] = FacingOf(dx, dy);
                    sum += Footstep(now);
                }
            }
        }
        return sum;
    }
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The times of every pass and of the least disturbed one: on a shared
// machine a pass that another process preempted says little about either
// loop, and the best pass of each is the figure that repeats.
struct Passes {
    double ours = 0, base = 0, bestOurs = 1e9, bestBase = 1e9;
    void Add(double passOurs, double passBase)
    {
        ours += passOurs;
        base += passBase;
        bestOurs = std::min(bestOurs, passOurs);
        bestBase = std::min(bestBase, passBase);
    }
};

void Report(benchmark::State& state, const char* name, const Passes& passes, int count)
{
    const double perTick = passes.ours / (kTicks * count), basePerTick = passes.base / (kTicks * count);
    const double bestTick = passes.bestOurs / kTicks, bestBaseTick = passes.bestBase / kTicks;
    state.counters["tick_ms"] = perTick * 1e3;
    state.counters["baseline_us"] = basePerTick * 1e6;
    state.counters["ratio"] = perTick / basePerTick;
    state.counters["best_ratio"] = bestTick / bestBaseTick;
    std::printf("%s: %.4f ms a tick, baseline %.2f us, ratio %.2fx; best passes %.4f ms / %.2f us, ratio %.2fx\n",
                name, perTick * 1e3, basePerTick * 1e6, perTick / basePerTick, bestTick * 1e3, bestBaseTick * 1e6,
                bestTick / bestBaseTick);
}

// Counts, over a pass, the creatures that walked from cell to cell: each
// walker must have crossed cells, or the pass timed creatures standing still
// (or stepping in place).
struct Moves {
    std::vector<CPoint> last;
    std::vector<uint8_t> moved;
    int crossings = 0;
    explicit Moves(const World& world) : moved(world.creatures.size(), 0)
    {
        for (const CGameSprite* sprite : world.creatures)
            last.push_back(SearchCellOfPoint(sprite->m_position));
    }
    void Note(const World& world)
    {
        for (size_t i = 0; i < world.creatures.size(); ++i) {
            const CPoint cell = SearchCellOfPoint(world.creatures[i]->m_position);
            if (cell != last[i]) {
                moved[i] = 1;
                ++crossings;
                last[i] = cell;
            }
        }
    }
    int Moved(size_t first, size_t stride) const
    {
        int count = 0;
        for (size_t i = first; i < moved.size(); i += stride)
            count += moved[i];
        return count;
    }
};

void BM_WorldTick(benchmark::State& state)
{
    World& world = Build();
    CVasGame& game = *world.app->m_pGame;
    Baseline baseline(world, false);
    Passes passes;
    int count = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        // Each tick and its baseline are timed side by side, so that the
        // load of the machine falls on both alike.
        double ours = 0, base = 0;
        Moves moves(world);
        for (int t = 0; t < kTicks; ++t) {
            // Half of the others walk; the party and the rest stand.
            for (size_t i = kPartySize; i < world.creatures.size(); i += 2)
                KeepWalking(world, i);
            auto start = std::chrono::steady_clock::now();
            GameGetRouter()->ProcessMessages();
            PellixGetAppServices().servicePathSearches(0);
            world.area->AIUpdate();
            ours += Seconds(start);
            moves.Note(world);
            ++game.m_worldTime.m_gameTime;
            ++world.app->m_nUpdateCount;
            start = std::chrono::steady_clock::now();
            sink += baseline.Tick(world);
            base += Seconds(start);
        }
        passes.Add(ours, base);
        ++count;
        // Walkers that meet stand a while: most of them must walk in a pass.
        const int walked = moves.Moved(kPartySize, 2);
        state.counters["walked"] = walked;
        state.counters["cells_crossed"] = moves.crossings;
        if (!BenchCheck(state, world.creatures.size() == kCreatures && walked >= (kCreatures - kPartySize) / 4,
                        "the walkers did not walk in the ticks timed"))
            break;
    }
    benchmark::DoNotOptimize(sink);
    Report(state, "world tick, 64 creatures", passes, count);
}

void BM_Walking(benchmark::State& state)
{
    World& world = Build();
    CVasGame& game = *world.app->m_pGame;
    Baseline baseline(world, true);
    Baseline plainWalk(world, false);
    double plainTotal = 0;
    Passes passes;
    int count = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        double ours = 0, base = 0;
        Moves moves(world);
        for (int t = 0; t < kTicks; ++t) {
            // Orders are given before the clock starts.
            for (size_t i = 0; i < world.creatures.size(); ++i)
                KeepWalking(world, i);
            PellixGetAppServices().servicePathSearches(0);
            // Found paths reach their walkers as messages, delivered at
            // the start of a frame.
            GameGetRouter()->ProcessMessages();
            auto start = std::chrono::steady_clock::now();
            for (CGameSprite* sprite : world.creatures) {
                sprite->WalkStep();
                sprite->UpdateTurning();
            }
            ours += Seconds(start);
            moves.Note(world);
            ++game.m_worldTime.m_gameTime;
            start = std::chrono::steady_clock::now();
            sink += baseline.Tick(world);
            base += Seconds(start);
            start = std::chrono::steady_clock::now();
            sink += plainWalk.Tick(world);
            plainTotal += Seconds(start);
        }
        passes.Add(ours, base);
        ++count;
        const int walked = moves.Moved(0, 1);
        state.counters["walked"] = walked;
        state.counters["cells_crossed"] = moves.crossings;
        if (!BenchCheck(state, world.creatures.size() == kCreatures && walked >= kCreatures / 2,
                        "the creatures did not walk in the steps timed"))
            break;
    }
    benchmark::DoNotOptimize(sink);
    Report(state, "walking, 64 creatures", passes, count);
    const double plainPerTick = plainTotal / (kTicks * count);
    state.counters["ratio_plain_walk"] = passes.ours / plainTotal;
    std::printf("walking against the plain walk alone (no turning, no footsteps): baseline %.2f us, ratio %.2fx\n",
                plainPerTick * 1e6, passes.ours / plainTotal);
}

} // namespace

BENCHMARK(BM_WorldTick)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walking)->Iterations(10)->Unit(benchmark::kMillisecond);
