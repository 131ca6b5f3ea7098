// Looking up 50,000 resources by name and type in the resource table,
// against a plain hash map over the same names. BM_LookupRatio alternates
// blocks of both in one loop and reports their time ratio; run it with
// --benchmark_repetitions to see the ratio of every repetition.

#include "bench/support/BenchCheck.h"
#include "pellix/base/CResRef.h"
#include "pellix/resman/ResTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCount = 50000;
const int kTypes[] = {1000, 1005, 1009, 1012};

// The three vectors run in parallel: entry i of each belongs to one resource, so they must be
// filled together.
struct Names {
    std::vector<std::string> names;
    std::vector<int> types;
    std::vector<CResRef> refs;
    Names()
    {
        for (int i = 0; i < kCount; ++i) {
            char name[16];
            // 7919 shares no factor with 1000000, so the six digits differ for all 50000 values of
            // i and no two names collide; i = 200 gives 1583800 % 1000000 and the name RS583800.
            // The largest product, 49999 * 7919 = 395942081, still fits an int.
            snprintf(name, sizeof name, "R%c%06d", 'A' + i % 26, (i * 7919) % 1000000);
            names.push_back(name);
            types.push_back(kTypes[i % 4]);
            refs.emplace_back(name);
        }
    }
};

const Names& Data()
{
    static Names s_names;
    return s_names;
}

void BM_ResTableLookup(benchmark::State& state)
{
    const Names& d = Data();
    // Whichever of this benchmark and BM_LookupRatio runs first creates the entries; the other
    // finds the count above zero and skips the work.
    if (dimmResCount() == 0)
        for (int i = 0; i < kCount; ++i)
            dimmGetRes(d.refs[size_t(i)], d.types[size_t(i)], DIMM_CREATE);
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        CRes* res = dimmGetRes(d.refs[i], d.types[i], 0);
        benchmark::DoNotOptimize(res);
        found += res != nullptr;
        // Since 7 and 50000 share no factor, the walk visits every index before any repeats; 49998
        // wraps to 5.
        i = (i + 7) % kCount;
    }
    BenchCheck(state, found == int64_t(state.iterations()), "a resource was not found");
}
BENCHMARK(BM_ResTableLookup);

// Baseline: the same look-ups in a hash map keyed by type and name.
void BM_HashMapLookup(benchmark::State& state)
{
    const Names& d = Data();
    std::unordered_map<std::string, int> map;
    // All four types have four digits, so type and name joined without a separator cannot give two
    // pairs the same key.
    for (int i = 0; i < kCount; ++i)
        map.emplace(std::to_string(d.types[size_t(i)]) + d.names[size_t(i)], i);
    // The keys are joined ahead of the loop, which then times hashing and comparing but no string
    // building.
    std::vector<std::string> keys;
    for (int i = 0; i < kCount; ++i)
        keys.push_back(std::to_string(d.types[size_t(i)]) + d.names[size_t(i)]);
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const auto at = map.find(keys[i]);
        benchmark::DoNotOptimize(at);
        found += at != map.end();
        i = (i + 7) % kCount;
    }
    BenchCheck(state, found == int64_t(state.iterations()), "a key was not found");
}
BENCHMARK(BM_HashMapLookup);

void BM_LookupRatio(benchmark::State& state)
{
    const Names& d = Data();
    if (dimmResCount() == 0)
        for (int i = 0; i < kCount; ++i)
            dimmGetRes(d.refs[size_t(i)], d.types[size_t(i)], DIMM_CREATE);
    std::unordered_map<std::string, int> map;
    std::vector<std::string> keys;
    for (int i = 0; i < kCount; ++i) {
        keys.push_back(std::to_string(d.types[size_t(i)]) + d.names[size_t(i)]);
        map.emplace(keys.back(), i);
    }
    constexpr int kBlock = 20000;
    double table = 0, hash = 0;
    // Two cursors, so that both blocks look up the same sequence: each moves 20000 * 7 places per
    // iteration, and after the first both stand at 140000 % 50000 = 40000.
    size_t i = 0, j = 0;
    for (auto _ : state) {
        int foundTable = 0, foundHash = 0;
        auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kBlock; ++n) {
            CRes* res = dimmGetRes(d.refs[i], d.types[i], 0);
            benchmark::DoNotOptimize(res);
            foundTable += res != nullptr;
            i = (i + 7) % kCount;
        }
        auto middle = std::chrono::steady_clock::now();
        for (int n = 0; n < kBlock; ++n) {
            const auto at = map.find(keys[j]);
            benchmark::DoNotOptimize(at);
            foundHash += at != map.end();
            j = (j + 7) % kCount;
        }
        auto end = std::chrono::steady_clock::now();
        if (!BenchCheck(state, foundTable == kBlock && foundHash == kBlock, "a look-up found nothing"))
            break;
        table += std::chrono::duration<double>(middle - start).count();
        hash += std::chrono::duration<double>(end - middle).count();
    }
    // Nanoseconds for a single look-up: one iteration with 0.002 s in the table block gives 0.002
    // * 1e9 / 20000 = 100.
    state.counters["table_ns"] = table * 1e9 / (double(state.iterations()) * kBlock);
    state.counters["hash_ns"] = hash * 1e9 / (double(state.iterations()) * kBlock);
    // Above 1 the table is the slower one. The benchmark's own time covers both blocks together,
    // so only the counters tell them apart.
    state.counters["ratio_to_hash"] = table / hash;
}
BENCHMARK(BM_LookupRatio);

} // namespace
