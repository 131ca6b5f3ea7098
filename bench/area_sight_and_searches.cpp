// Three per-frame costs of an area, each against a baseline run in the same
// process, over a 5120 x 3840 area (a 320 x 320 search map with scattered
// walls) in the real application:
// - a party member's sight moving along a walk at radius 23, against
//   clearing and OR-ing the same cells from flat lists (once with the
//   casts kept from earlier walks, as a party walking over ground already
//   looked from, and once casting every look anew);
// - the area's frame with 64 creatures standing in the front list and the
//   pointer inside the area (the game paused, so the creatures' own
//   updates are not measured), against a loop that resolves the same 64
//   ids and asks ShouldAIUpdate and IsOver;
// - the nearest of 256 creatures to one of them, against a plain scan of
//   their positions.
// Each measured benchmark reports its ratio to its baseline.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIObjectType.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kAreaWidth = 5120, kAreaHeight = 3840;
constexpr int kRadius = 23;
constexpr int kWalkSteps = 64;
constexpr int kStanding = 64;
constexpr int kCrowd = 256;

struct Rng {
    uint32_t state;
    int Next(int n)
    {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % uint32_t(n));
    }
};

std::string Bitmap(int width, int height, int bits, const std::vector<uint8_t>& pixels)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    for (int i = 0; i < (bits == 4 ? 16 : 256); ++i)
        image.palette.push_back(uint32_t(i) * 0x010101u);
    image.pixels = pixels;
    return datakit::WriteBmp(image);
}

CGameSprite* AddCreature(CVasGame& game, CGameArea& area, const CPoint& at)
{
    auto* creature = new CGameSprite;
    uint32_t id = 0;
    game.m_objectRegistry.Add(&id, creature, 0);
    creature->m_id = int32_t(id);
    creature->m_aiObjectType.m_ea = 255;
    creature->AddToArea(&area, at, 0, DRAW_LIST_FRONT);
    return creature;
}

struct Scene {
    CTarvonPellix* app = nullptr;
    CVasGame* game = nullptr;
    CGameArea* area = nullptr;  // loaded, visible, 64 creatures standing
    CGameArea* crowdArea = nullptr;  // 256 creatures
    std::vector<CPoint> walk;
    std::vector<int32_t> standing;
    CPoint pointer;
    int32_t crowdSource = -1;
    std::vector<CPoint> crowdPositions;
    std::vector<int32_t> crowdIds;

    Scene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-sight";
        std::filesystem::create_directories(root / "override");
        auto write = [&](const char* name, const std::string& bytes) {
            std::ofstream(root / "override" / name, std::ios::binary) << bytes;
        };
        // Search cells: open ground (class 1) with about a tenth walls.
        Rng rng{4242u};
        std::vector<uint8_t> cells(size_t(SEARCH_GRID_SIZE) * SEARCH_GRID_SIZE, 1);
        for (uint8_t& cell : cells)
            if (rng.Next(10) == 0)
                cell = 0;
        write("BENCHSR.bmp", Bitmap(SEARCH_GRID_SIZE, SEARCH_GRID_SIZE, 4, cells));
        write("BENCHLM.bmp", Bitmap(8, 8, 8, std::vector<uint8_t>(64, 1)));
        write("BENCH.wed", datakit::WedFile({datakit::WedOverlay{kAreaWidth / 64, kAreaHeight / 64, "BENCH"}}, 0));
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "BENCH", 8);
        const std::string image = writer.Image();

        app = BenchStartApp(root.c_str(), root.c_str(), true);
        game = app->m_pGame;

        area = new CGameArea(0);
        area->m_resourceName = "BENCH";
        game->m_gameAreas[0] = area;
        game->SetVisibleAreaIndex(0);
        area->LoadFromFile(image.data(), uint32_t(image.size()), 0);
        area->m_searchMap.Load(area, "BENCHSR");
        area->m_visibility.Init(kAreaWidth, kAreaHeight);
        area->m_visibility.ExploreAll();
        area->SortDrawLists();
        area->m_settleCountdown = 0;
        app->SelectEngine(app->m_pScreenWorld);
        // A paused game: the frame is the area's own work.
        game->m_worldTime.m_active = 0;

        // A walk of 16-pixel steps across the middle of the map.
        for (int i = 0; i <= kWalkSteps; ++i)
            walk.emplace_back(2000 + 16 * i, 1900 + 6 * (i % 8));

        // 64 creatures standing around the pointer.
        pointer = CPoint(1000, 1000);
        for (int i = 0; i < kStanding; ++i)
            standing.push_back(
                AddCreature(*game, *area, CPoint(700 + rng.Next(600), 700 + rng.Next(600)))->m_id);
        area->SortDrawLists();
        const CAreaView& view = area->m_view;
        area->m_pointerPosition = CPoint(pointer.x - view.GetViewPosition().x + view.m_viewRect.left,
                                         pointer.y - view.GetViewPosition().y + view.m_viewRect.top);

        crowdArea = new CGameArea(1);
        game->m_gameAreas[1] = crowdArea;
        for (int i = 0; i < kCrowd; ++i) {
            const CPoint at(rng.Next(kAreaWidth), rng.Next(kAreaHeight));
            CGameSprite* creature = AddCreature(*game, *crowdArea, at);
            crowdPositions.push_back(at);
            crowdIds.push_back(creature->m_id);
            if (i == kCrowd / 2)
                crowdSource = creature->m_id;
        }
        crowdArea->SortDrawLists();
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

template <class Work>
double SecondsOf(Work work, int repeats)
{
    work();  // warm-up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// Sight: the cells each step of the walk marks, recorded once through the
// map itself, then cleared and OR-ed from those lists.
struct SightLists {
    std::vector<std::vector<uint32_t>> marked;
};

const SightLists& TheSightLists()
{
    static SightLists* s_lists = [] {
        Scene& scene = TheScene();
        CAreaVisibilityMap& map = scene.area->m_visibility;
        auto* lists = new SightLists;
        for (const CPoint& at : scene.walk) {
            map.AddViewer(at, 1, scene.area->m_visibleTerrainTable, kRadius);
            const int32_t slot = 0;
            std::vector<uint32_t> cells;
            for (int32_t i = 0; i < map.GetCellCount(); ++i)
                if (map.GetCellAtIndex(i) & (1u << slot))
                    cells.push_back(uint32_t(i));
            lists->marked.push_back(cells);
            map.RemoveViewer(at, 1, kRadius, 1);
        }
        return lists;
    }();
    return *s_lists;
}

void WalkSight(Scene& scene)
{
    CAreaVisibilityMap& map = scene.area->m_visibility;
    for (size_t i = 1; i < scene.walk.size(); ++i)
        map.MoveViewer(scene.walk[i - 1], scene.walk[i], 1, scene.area->m_visibleTerrainTable, kRadius, 0);
    map.MoveViewer(scene.walk.back(), scene.walk.front(), 1, scene.area->m_visibleTerrainTable, kRadius, 0);
}

// After a walk back to its start the viewer's slot marks the cells its
// first look marked, and only those.
bool SlotMarksFirstLook(const std::vector<uint16_t>& cells)
{
    const std::vector<uint32_t>& first = TheSightLists().marked.front();
    size_t marked = 0;
    for (uint16_t cell : cells)
        marked += cell & 1u;
    if (first.empty() || marked != first.size())
        return false;
    for (uint32_t index : first)
        if (!(cells[index] & 1u))
            return false;
    return true;
}

bool ViewerMarksFirstLook(const CAreaVisibilityMap& map)
{
    std::vector<uint16_t> cells(size_t(map.GetCellCount()));
    for (int32_t i = 0; i < map.GetCellCount(); ++i)
        cells[size_t(i)] = map.GetCellAtIndex(i);
    return SlotMarksFirstLook(cells);
}

void WalkFlatLists(std::vector<uint16_t>& cells, const SightLists& lists)
{
    const size_t n = lists.marked.size();
    for (size_t i = 1; i <= n; ++i) {
        for (uint32_t index : lists.marked[i - 1])
            cells[index] &= uint16_t(~1u);
        for (uint32_t index : lists.marked[i % n])
            cells[index] |= 1u;
    }
}

double SightBaselineSeconds()
{
    static const double s_seconds = [] {
        const SightLists& lists = TheSightLists();
        std::vector<uint16_t> cells(size_t(TheScene().area->m_visibility.GetCellCount()), 0);
        return SecondsOf([&] { WalkFlatLists(cells, lists); benchmark::DoNotOptimize(cells.data()); }, 20);
    }();
    return s_seconds;
}

void BM_SightFlatListsBaseline(benchmark::State& state)
{
    const SightLists& lists = TheSightLists();
    std::vector<uint16_t> cells(size_t(TheScene().area->m_visibility.GetCellCount()), 0);
    for (auto _ : state) {
        WalkFlatLists(cells, lists);
        benchmark::DoNotOptimize(cells.data());
    }
    BenchCheck(state, SlotMarksFirstLook(cells), "the lists did not mark the walk's cells");
    state.SetItemsProcessed(int64_t(state.iterations()) * kWalkSteps);
}
BENCHMARK(BM_SightFlatListsBaseline)->Unit(benchmark::kMicrosecond);

void BM_MoveViewerRadius23(benchmark::State& state)
{
    Scene& scene = TheScene();
    TheSightLists();
    const double baseline = SightBaselineSeconds();
    CAreaVisibilityMap& map = scene.area->m_visibility;
    map.AddViewer(scene.walk.front(), 1, scene.area->m_visibleTerrainTable, kRadius);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WalkSight(scene);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    BenchCheck(state, ViewerMarksFirstLook(map), "the moving viewer did not mark what it sees");
    map.RemoveViewer(scene.walk.front(), 1, kRadius, 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWalkSteps);
    state.counters["ratio_to_flat_lists"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_MoveViewerRadius23)->Unit(benchmark::kMicrosecond);

// The same walk with every look cast anew (nothing kept): what a viewer
// pays on ground no viewer has looked from since the terrain changed.
void BM_MoveViewerRadius23Uncached(benchmark::State& state)
{
    Scene& scene = TheScene();
    TheSightLists();
    const double baseline = SightBaselineSeconds();
    CAreaVisibilityMap& map = scene.area->m_visibility;
    map.SetSightCache(false);
    map.AddViewer(scene.walk.front(), 1, scene.area->m_visibleTerrainTable, kRadius);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WalkSight(scene);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    BenchCheck(state, ViewerMarksFirstLook(map), "the moving viewer did not mark what it sees");
    map.RemoveViewer(scene.walk.front(), 1, kRadius, 1);
    map.SetSightCache(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWalkSteps);
    state.counters["ratio_to_flat_lists"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_MoveViewerRadius23Uncached)->Unit(benchmark::kMicrosecond);

// The area's frame against resolving the same ids and asking the two
// questions the frame asks of each.
int StandingBaseline(Scene& scene, int& resolved)
{
    int answers = 0;
    resolved = 0;
    const CPoint world = scene.pointer;
    for (int32_t id : scene.standing) {
        CGameObject* object = nullptr;
        if (scene.game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
            continue;
        ++resolved;
        answers += object->ShouldAIUpdate(0, 7) ? 1 : 0;
        answers += object->IsOver(world) ? 1 : 0;
    }
    return answers;
}

void BM_StandingIdsBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    int resolved = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StandingBaseline(scene, resolved));
    BenchCheck(state, resolved == kStanding, "a standing creature was not resolved");
}
BENCHMARK(BM_StandingIdsBaseline)->Unit(benchmark::kMicrosecond);

// The game time decides whether the frame re-sorts the front list: on
// every fifth tick (so on every frame of a game paused at such a tick) or
// not at all.
void AreaUpdate64Standing(benchmark::State& state, uint32_t gameTime)
{
    Scene& scene = TheScene();
    scene.game->m_worldTime.m_gameTime = gameTime;
    // Timed as a whole: a clock read per frame would weigh on a
    // sub-microsecond update.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        scene.area->AIUpdate();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The ratio from blocks of each taken in turn, the fastest block of
    // each: on a shared machine a slow moment then hits both alike.
    double update = 1e9, baseline = 1e9;
    for (int round = 0; round < 40; ++round) {
        update = std::min(update, SecondsOf([&] { scene.area->AIUpdate(); }, 500));
        int resolved = 0;
        baseline = std::min(baseline, SecondsOf([&] { benchmark::DoNotOptimize(StandingBaseline(scene, resolved)); }, 500));
    }
    scene.game->m_worldTime.m_gameTime = 0;
    // The frame walked a front list that holds the 64.
    BenchCheck(state, scene.area->m_frontList.GetCount() >= kStanding, "the area's front list lost its creatures");
    state.counters["update_us"] = total / double(state.iterations()) * 1e6;
    state.counters["fastest_update_us"] = update * 1e6;
    state.counters["fastest_id_loop_us"] = baseline * 1e6;
    state.counters["ratio_to_id_loop"] = update / baseline;
}

void BM_AreaUpdate64Standing(benchmark::State& state)
{
    AreaUpdate64Standing(state, 0);
}
BENCHMARK(BM_AreaUpdate64Standing)->Unit(benchmark::kMicrosecond);

void BM_AreaUpdate64StandingBetweenResorts(benchmark::State& state)
{
    AreaUpdate64Standing(state, 1);
}
BENCHMARK(BM_AreaUpdate64StandingBetweenResorts)->Unit(benchmark::kMicrosecond);

// The nearest of 256 creatures to one of them, against a plain scan.
int32_t PlainNearest(const Scene& scene)
{
    const CPoint& from = scene.crowdPositions[kCrowd / 2];
    int64_t best = INT64_MAX;
    int32_t found = -1;
    for (int i = 0; i < kCrowd; ++i) {
        if (i == kCrowd / 2)
            continue;
        const int64_t dx = scene.crowdPositions[size_t(i)].x - from.x;
        const int64_t dy = (int64_t(scene.crowdPositions[size_t(i)].y) - from.y) * 4 / 3;
        const int64_t distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

int32_t AreaNearest(Scene& scene)
{
    return scene.crowdArea->GetNearestObject(scene.crowdSource, CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1), 8000,
                                             DEFAULT_VISIBLE_TERRAIN_TABLE, 0, 0, 0, 0);
}

double NearestBaselineSeconds()
{
    static const double s_seconds = SecondsOf([] { benchmark::DoNotOptimize(PlainNearest(TheScene())); }, 20000);
    return s_seconds;
}

void BM_PlainNearestBaseline(benchmark::State& state)
{
    Scene& scene = TheScene();
    int32_t found = -1;
    for (auto _ : state) {
        found = PlainNearest(scene);
        benchmark::DoNotOptimize(found);
    }
    BenchCheck(state, found >= 0, "the scan found nobody");
}
BENCHMARK(BM_PlainNearestBaseline)->Unit(benchmark::kMicrosecond);

void BM_GetNearestObjectAmong256(benchmark::State& state)
{
    Scene& scene = TheScene();
    const double baseline = NearestBaselineSeconds();
    int32_t found = -1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        found = AreaNearest(scene);
        benchmark::DoNotOptimize(found);
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["found"] = found != -1;
    // The same creature as the plain scan finds.
    BenchCheck(state, found == scene.crowdIds[size_t(PlainNearest(scene))],
               "the area found another creature than the scan");
    state.counters["ratio_to_plain_scan"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_GetNearestObjectAmong256)->Unit(benchmark::kMicrosecond);

} // namespace
