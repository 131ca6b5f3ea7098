// Route searches on a generated world map of 100 areas and 400 links (one
// link in each group of every area, random targets and travel times, a few
// areas not travelled to) against a textbook shortest-path search with a
// binary heap over the same graph. Each iteration times the same 200
// area pairs with both; the ratio of the totals is reported.

#include "bench/support/BenchCheck.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/CWorldMap.h"
#include "tools/datakit/WorldMapWriter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <queue>
#include <vector>

namespace {

// Times the same area pairs through CWorldMap::FindRoute and through a binary-heap search, and
// compares the number of links both find. Data() draws the graph once from a fixed seed and stores
// it twice: in a map resource that CWorldMap loads, and as plain edge lists with area flags for
// HeapPass. The two forms must stay in step, since BM_WorldMapFindRoute stops when the link totals
// differ.
constexpr uint32_t kAreas = 100;
constexpr int kPairs = 200;

struct Graph {
    CWorldMap map;
    // Adjacency for the baseline: (target, time, link index).
    std::vector<std::vector<std::array<uint32_t, 3>>> edges;
    std::vector<uint32_t> flags;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

uint32_t Next(uint32_t& state, uint32_t n)
{
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
}

Graph& Data()
{
    static Graph* g = [] {
        auto* d = new Graph;
        uint32_t rng = 7u;
        datakit::WorldMapMap map;
        d->edges.resize(kAreas);
        for (uint32_t i = 0; i < kAreas; ++i) {
            datakit::WorldMapArea area;
            area.name = "AR" + std::to_string(1000 + i);
            // About one area in ten lacks bit 0x4. HeapPass enters only areas with both bits of
            // 0x5, but does not test the starting area.
            area.flags = Next(rng, 10) == 0 ? 0x1 : 0x5;
            area.x = int32_t(i);
            d->flags.push_back(area.flags);
            // Block order 0x50, 0x68, 0x60, 0x58.
            for (int g : {0, 3, 2, 1}) {
                // The group holds the index of its first link and a count. The index is read
                // before the push, so it names the link added below: for area 2, groups 0, 3, 2
                // and 1 get links 8, 9, 10 and 11.
                area.groups[g][0] = uint32_t(map.links.size());
                area.groups[g][1] = 1;
                datakit::WorldMapLink link;
                link.target = Next(rng, kAreas);
                // Times run from 1 to 20. HeapPass relies on there being no negative time when it
                // treats a popped distance as final.
                link.travelTime = 1 + Next(rng, 20);
                d->edges[i].push_back({link.target, link.travelTime, uint32_t(map.links.size())});
                map.links.push_back(link);
            }
            map.areas.push_back(area);
        }
        datakit::WorldMapFile file;
        file.maps.push_back(map);
        const std::string bytes = datakit::WriteWorldMap(file);
        dimmSetCreateResHook(TarvonCreateRes);
        CRes* res = dimmGetResByName("BENCHMAP", 1015, DIMM_CREATE);
        res->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
        d->map.Load(CResRef("BENCHMAP"));
        for (int p = 0; p < kPairs; ++p)
            d->pairs.emplace_back(Next(rng, kAreas), Next(rng, kAreas));
        return d;
    }();
    return *g;
}

size_t WorldMapPass(const Graph& d)
{
    size_t links = 0;
    for (auto [from, to] : d.pairs)
        if (CWorldMapLinkList* route = d.map.FindRoute(0, from, to)) {
            links += size_t(route->GetCount());
            delete route;
        }
    return links;
}

size_t HeapPass(const Graph& d)
{
    size_t links = 0;
    std::vector<uint32_t> dist(kAreas);
    std::vector<int32_t> via(kAreas);
    std::vector<int32_t> prev(kAreas);
    for (auto [from, to] : d.pairs) {
        std::fill(dist.begin(), dist.end(), UINT32_MAX);
        // via is not reset: it is read only for areas whose prev was set during the same pair's
        // search.
        std::fill(prev.begin(), prev.end(), -1);
        using Item = std::pair<uint32_t, uint32_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        dist[from] = 0;
        heap.push({0, from});
        while (!heap.empty()) {
            auto [du, u] = heap.top();
            heap.pop();
            // An improved area is pushed again and its old entry stays in the heap. If an area
            // goes from 12 to 9, the 9 is popped and expanded first, and the 12 is dropped here
            // later.
            if (du != dist[u])
                continue;
            if (u == to)
                break;
            for (const auto& e : d.edges[u]) {
                if ((d.flags[e[0]] & 0x5) != 0x5)
                    continue;
                const uint32_t nd = du + e[1];
                // Strictly less keeps the first of two equally fast ways. Such ways can differ in
                // their number of links, so changing this test or the order of the edges can
                // change the total that is compared with FindRoute's.
                if (nd < dist[e[0]]) {
                    dist[e[0]] = nd;
                    prev[e[0]] = int32_t(u);
                    via[e[0]] = int32_t(e[2]);
                    heap.push({nd, e[0]});
                }
            }
        }
        // Besides skipping unreachable targets, this protects the walk below, which would
        // otherwise follow a prev of -1. A pair with from equal to to passes and adds no links.
        if (dist[to] == UINT32_MAX)
            continue;
        std::vector<int32_t> route;
        // Walks back from the target, so each link goes in at the front to give travel order.
        for (uint32_t a = to; a != from; a = uint32_t(prev[a]))
            route.insert(route.begin(), via[a]);
        links += route.size();
    }
    return links;
}

template <class Pass>
double Seconds(const Graph& d, Pass pass, size_t& links)
{
    const auto start = std::chrono::steady_clock::now();
    links = pass(d);
    benchmark::DoNotOptimize(links);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BinaryHeapRoutes(benchmark::State& state)
{
    const Graph& d = Data();
    size_t links = 0;
    for (auto _ : state) {
        links = HeapPass(d);
        benchmark::DoNotOptimize(links);
    }
    BenchCheck(state, links > 0, "no route was found");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPairs);
}
BENCHMARK(BM_BinaryHeapRoutes);

void BM_WorldMapFindRoute(benchmark::State& state)
{
    const Graph& d = Data();
    double heap = 0;
    double world = 0;
    // The library's own time per iteration covers both passes; ratio_to_heap is what sets them
    // apart.
    for (auto _ : state) {
        size_t heapLinks = 0, worldLinks = 0;
        heap += Seconds(d, HeapPass, heapLinks);
        world += Seconds(d, WorldMapPass, worldLinks);
        // The same routes: as many links over all pairs.
        if (!BenchCheck(state, worldLinks > 0 && worldLinks == heapLinks, "the routes differ from the heap search's"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPairs);
    state.counters["ratio_to_heap"] = world / heap;
}
BENCHMARK(BM_WorldMapFindRoute);

} // namespace
