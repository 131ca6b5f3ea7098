// 200 path searches over a 320 x 320 search map with rooms, doorways, wall
// runs, water and scattered blocks (about a quarter blocked), each served as
// a request through the search service, against a textbook A* over the same
// grid, step costs and heuristic (binary heap with lazy deletion, per-cell
// arrays reset per path). Prints the median time per path of each and the
// ratio of the medians.

#include "bench/support/BenchApp.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CPathFinder.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/BmpWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

namespace {

// Generates a map from fixed seeds, picks start and goal cells that lie in one open region, and
// times both searches pair by pair in a single process. One cell vector feeds both sides: it is
// written out as a bitmap that the area loads, and the textbook search reads it directly. For each
// pair the walker is placed, a request is queued and serviced, its path is checked, and the walker
// is removed before the textbook search runs. Times and goal counts are gathered side by side, so
// the ratio is reported as an error if the goal counts show the searches did unequal work.
constexpr int kSize = SEARCH_GRID_SIZE;
constexpr int kPaths = 200;
constexpr uint8_t kOpen = 1, kWall = 0, kWater = 8;

// Linear congruential generator that relies on unsigned wrap-around. The low eight bits are
// dropped because they repeat with short periods under a power-of-two modulus. n must not be zero.
struct Rng {
    uint32_t state;
    uint32_t Next(uint32_t n)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    }
};

// Terrain classes, row by row.
std::vector<uint8_t> BuildTerrain()
{
    std::vector<uint8_t> cells(size_t(kSize) * kSize, kOpen);
    // No bounds check: callers must keep x and y within 0 to kSize - 1.
    auto at = [&](int x, int y) -> uint8_t& { return cells[size_t(x) + size_t(y) * kSize]; };
    Rng rng{20240601u};
    // Rooms of 40 x 40 cells with walls on their borders and two doorways
    // of three cells in each wall.
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; j += 40) {
            // Walls fall on rows and columns 0, 40, 80 and so on, so neighbouring rooms share one
            // wall.
            at(i, j) = kWall;
            at(j, i) = kWall;
        }
    for (int r = 0; r < kSize; r += 40)
        for (int c = 0; c < kSize; c += 40)
            for (int door = 0; door < 2; ++door) {
                // The offset runs from 5 to 32 and the doorway adds two more cells, so it ends at
                // c + 34 at the latest and never cuts a corner at c or c + 40. The two doorways of
                // a wall may overlap.
                const int along = c + 5 + int(rng.Next(28));
                const int down = r + 5 + int(rng.Next(28));
                for (int k = 0; k < 3; ++k) {
                    at(along + k, r) = kOpen;
                    at(c, down + k) = kOpen;
                }
            }
    // Wall runs inside the rooms.
    for (int i = 0; i < 260; ++i) {
        const int x = int(rng.Next(kSize)), y = int(rng.Next(kSize)), length = 4 + int(rng.Next(14));
        const bool across = rng.Next(2) == 0;
        for (int k = 0; k < length; ++k) {
            const int cx = across ? x + k : x, cy = across ? y : y + k;
            // Runs start inside the map and grow only rightward or downward, so the upper edges
            // are the only ones to test. A run may close a doorway, which is one reason
            // reachability is worked out afterwards.
            if (cx < kSize && cy < kSize)
                at(cx, cy) = kWall;
        }
    }
    // Ponds of water.
    for (int i = 0; i < 60; ++i) {
        const int x = int(rng.Next(kSize)), y = int(rng.Next(kSize)), radius = 2 + int(rng.Next(6));
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius && x + dx >= 0 && y + dy >= 0 && x + dx < kSize &&
                    y + dy < kSize)
                    at(x + dx, y + dy) = kWater;
    }
    // Scattered blocks up to about a quarter of the map.
    size_t blocked = size_t(std::count_if(cells.begin(), cells.end(), [](uint8_t c) { return c != kOpen; }));
    // The count includes water as well as walls. On 102400 cells the loop stops at 25600, and it
    // does nothing if the earlier steps already blocked that many.
    while (blocked < cells.size() / 4) {
        uint8_t& c = at(int(rng.Next(kSize)), int(rng.Next(kSize)));
        // Hits on cells that are already blocked are not counted, and water stays water.
        if (c == kOpen) {
            c = kWall;
            ++blocked;
        }
    }
    return cells;
}

// Connected open regions, for choosing reachable pairs.
std::vector<int> Regions(const std::vector<uint8_t>& cells)
{
    // -1 marks a cell that is not open or not yet reached. Water counts as a barrier here, so a
    // chosen pair is joined by open ground alone.
    std::vector<int> region(cells.size(), -1);
    int next = 0;
    std::vector<int> stack;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] != kOpen || region[i] >= 0)
            continue;
        // Cells are labelled when pushed, not when popped, so none enters the stack twice.
        region[i] = next;
        stack.push_back(int(i));
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            // Undoes x + y * kSize: cell 645 is x 5, y 2.
            const int x = c % kSize, y = c / kSize;
            // Diagonal neighbours join a region even when both cells beside the diagonal are
            // blocked, the same movement rule as TextbookAStar::Find. The centre cell is already
            // labelled and drops out by itself.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize)
                        continue;
                    const int n = nx + ny * kSize;
                    if (cells[size_t(n)] == kOpen && region[size_t(n)] < 0) {
                        region[size_t(n)] = next;
                        stack.push_back(n);
                    }
                }
        }
        ++next;
    }
    return region;
}

// Both points are in search cells, not world coordinates.
struct Pair {
    CPoint start, goal;
};

std::vector<Pair> ChoosePairs(const std::vector<uint8_t>& cells)
{
    const std::vector<int> region = Regions(cells);
    Rng rng{777u};
    std::vector<Pair> pairs;
    // Draws until enough pairs pass, so the map must hold at least one region of two or more open
    // cells or this never ends.
    while (int(pairs.size()) < kPaths) {
        const int a = int(rng.Next(uint32_t(cells.size()))), b = int(rng.Next(uint32_t(cells.size())));
        // Only a is tested for being open: its region is then 0 or higher, and a blocked b has -1,
        // so it cannot match.
        if (a == b || cells[size_t(a)] != kOpen || region[size_t(a)] != region[size_t(b)])
            continue;
        pairs.push_back({CPoint(a % kSize, a / kSize), CPoint(b % kSize, b / kSize)});
    }
    return pairs;
}

// The textbook search: same neighbours, step costs and heuristic.
class TextbookAStar {
public:
    // Keeps a reference, so the vector must outlive this object.
    explicit TextbookAStar(const std::vector<uint8_t>& cells) : m_cells(cells) {}

    // Returns the number of cells on the path with both ends included, or 0 when the goal cannot
    // be reached.
    int Find(const CPoint& start, const CPoint& goal)
    {
        std::fill(m_g.begin(), m_g.end(), INT32_MAX);
        std::fill(m_closed.begin(), m_closed.end(), 0);
        std::fill(m_parent.begin(), m_parent.end(), -1);
        // EstimateCost takes SearchNodeIndex numbers, while the arrays here are indexed by x + y *
        // kSize. The two must not be mixed.
        const int32_t goalNode = SearchNodeIndex(goal.x, goal.y);
        using Entry = std::pair<int32_t, int32_t>;  // f, cell
        // std::greater turns the queue into a min-heap; entries with equal f come out by lower
        // cell index.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const int s = start.x + start.y * kSize;
        m_g[size_t(s)] = 0;
        open.push({CPathFinder::EstimateCost(SearchNodeIndex(start.x, start.y), &goalNode, 1), s});
        while (!open.empty()) {
            const int c = open.top().second;
            open.pop();
            // A cell is pushed again whenever its cost improves, and the older entry stays in the
            // heap. The cheapest one closes the cell, and later ones are discarded here.
            if (m_closed[size_t(c)])
                continue;
            m_closed[size_t(c)] = 1;
            const int x = c % kSize, y = c / kSize;
            // The goal is tested when popped, not when first seen, so a cheaper route found while
            // it waits in the heap can still replace its parent.
            if (x == goal.x && y == goal.y) {
                int length = 1;
                // The start keeps parent -1 and ends the walk. Two links mean three cells, hence
                // the count from 1.
                for (int p = c; m_parent[size_t(p)] >= 0; p = m_parent[size_t(p)])
                    ++length;
                return length;
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= kSize || ny >= kSize)
                        continue;
                    const int n = nx + ny * kSize;
                    const int k = DEFAULT_TERRAIN_TABLE[m_cells[size_t(n)]];
                    if (k == TERRAIN_BLOCKED || m_closed[size_t(n)])
                        continue;
                    // The terrain factor is that of the cell being entered. 7 to 5 approximates
                    // the square root of 2: with k = 2 a diagonal step adds 14 and a straight one
                    // 10.
                    const int g = m_g[size_t(c)] + (dx != 0 && dy != 0 ? 7 : 5) * k;
                    // Equal costs are rejected too, which keeps the first parent found and avoids
                    // needless heap entries.
                    if (g >= m_g[size_t(n)])
                        continue;
                    m_g[size_t(n)] = g;
                    m_parent[size_t(n)] = c;
                    open.push({g + CPathFinder::EstimateCost(SearchNodeIndex(nx, ny), &goalNode, 1), n});
                }
        }
        return 0;
    }

private:
    const std::vector<uint8_t>& m_cells;
    // Cost from the start, INT32_MAX while unreached. The arrays are allocated once and refilled
    // by every Find, so that refill is part of the measured time.
    std::vector<int32_t> m_g = std::vector<int32_t>(size_t(kSize) * kSize);
    std::vector<uint8_t> m_closed = std::vector<uint8_t>(size_t(kSize) * kSize);
    std::vector<int32_t> m_parent = std::vector<int32_t>(size_t(kSize) * kSize);
};

// Takes a copy, so the caller's order survives the sort. With 200 values it returns index 100, the
// upper of the two middle ones. The input must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Microseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

void BM_ServicePathSearches(benchmark::State& state)
{
    const std::vector<uint8_t> cells = BuildTerrain();
    const std::vector<Pair> pairs = ChoosePairs(cells);

    // The map goes through the data kit and the resource manager.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-path";
    std::filesystem::create_directories(root / "override");
    datakit::BmpImage image;
    image.width = image.height = kSize;
    image.bits = 4;
    for (int i = 0; i < 16; ++i)
        image.palette.push_back(uint32_t(i) * 0x111111u);
    // Pixels are the terrain classes themselves; 0, 1 and 8 all fit the four bits per pixel.
    image.pixels = cells;
    // The temporary stream closes at the end of this statement, so the bitmap is complete on disk
    // before the area loads it.
    std::ofstream(root / "override" / "BENCHSR.bmp", std::ios::binary) << datakit::WriteBmp(image);
    // The game lives in the real application object, as when the program runs.
    auto* app = BenchStartApp(root.c_str(), root.c_str(), true);
    CVasGame& game = *app->m_pGame;
    CGameArea area(0);
    area.m_searchMap.Load(&area, "BENCHSR");
    CGameSprite* walker = new CGameSprite;
    uint32_t id = 0;
    if (game.m_objectRegistry.Add(&id, walker, 0) != 0) {
        state.SkipWithError("registry refused the walker");
        return;
    }
    walker->m_nAnimationPersonalSpace = 3;
    walker->m_aiObjectType.m_ea = 2;

    TextbookAStar textbook(cells);
    std::vector<double> ours, baseline;
    int found = 0, baselineFound = 0;
    for (auto _ : state) {
        // The times restart with each iteration, so the printed medians describe the last one,
        // while found and baselineFound keep adding up.
        ours.clear();
        baseline.clear();
        for (const Pair& pair : pairs) {
            // Standing there, as a placed creature does: entering the area
            // marks its footprint on the search map.
            walker->AddToArea(&area, SearchCellCentre(pair.start), 0, 0);
            CSearchRequest* request = new CSearchRequest;
            request->m_pSearchMap = &area.m_searchMap;
            std::copy(DEFAULT_TERRAIN_TABLE, DEFAULT_TERRAIN_TABLE + 16, request->m_terrainTable);
            request->m_searcherId = int32_t(id);
            const CPoint goal = SearchCellCentre(pair.goal);
            request->SetTargetPoints(&goal, 1);
            request->m_nFirstNodeLimit = request->m_nSecondNodeLimit = CPathFinder::MAX_NODES;
            // Building and queueing the request stay outside the timed span.
            game.QueuePathSearch(request);
            const auto start = std::chrono::steady_clock::now();
            // The result is read straight afterwards, so this single call has to finish the
            // request.
            CAreaSearchMap::ServicePathSearches();
            ours.push_back(Microseconds(start));
            // Reached means a path that ends on the goal's cell.
            found += request->m_nResult == 1 && request->m_nPathLength > 0 &&
                     request->m_pPath[request->m_nPathLength - 1] == SearchNodeIndex(pair.goal.x, pair.goal.y);
            // The path check above reads the request's own path, so the request can only be freed
            // after it.
            delete request;
            walker->RemoveFromArea();

            const auto textbookStart = std::chrono::steady_clock::now();
            baselineFound += textbook.Find(pair.start, pair.goal) > 0;
            baseline.push_back(Microseconds(textbookStart));
        }
    }
    const double medianOurs = Median(ours), medianBaseline = Median(baseline);
    std::printf("median per path: search service %.1f us, textbook A* %.1f us, ratio %.2f (%d and %d goals reached)\n",
                medianOurs, medianBaseline, medianOurs / medianBaseline, found, baselineFound);
    state.counters["median_us"] = medianOurs;
    state.counters["baseline_median_us"] = medianBaseline;
    state.counters["ratio"] = medianOurs / medianBaseline;
    // A total over the iterations: three full rounds give 600, not 200.
    state.counters["goals"] = found;
    // Every pair lies in one connected region: both searches must end on
    // every goal, or the times compare different work.
    if (found < baselineFound || baselineFound != kPaths * int(state.iterations()))
        state.SkipWithError("the search service reached fewer goals than the textbook search");

    delete app;
    dimmResetAll();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    CloseLuaState();
    std::filesystem::remove_all(root);
}
// The library's own time covers whole rounds of 200 pairs, with both searches and the walker's
// placement in it. The counters hold the per-path figures.
BENCHMARK(BM_ServicePathSearches)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
