// Creating 100,000 resources, one by one and through a mod key file, against
// appending the same names to a vector and sorting it once. Each iteration
// runs the baseline and the subject back to back; the ratio counter divides
// their summed times, so load on the machine touches both alike.

#include "pellix/lua/LuaState.h"
#include "pellix/resman/KeyFile.h"
#include "pellix/resman/ResTable.h"
#include "tools/datakit/KeyFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kCount = 100000;

struct Entry {
    int type;
    char name[9];
};

struct Names {
    std::vector<Entry> entries;
    std::string modKey;
    Names()
    {
        datakit::KeyFileWriter key;
        key.AddArchive("data/mod.zar");
        for (int i = 0; i < kCount; ++i) {
            Entry e{1000 + i % 20, {}};
            // Scattered names, so that creation order is not table order.
            snprintf(e.name, sizeof e.name, "N%07u", unsigned((uint64_t(i) * 7919u) % 9999991u));
            entries.push_back(e);
            key.AddResource(e.name, uint16_t(e.type), datakit::KeyFileWriter::Locator(0, 0, uint32_t(i % 1000)));
        }
        modKey = key.Build();
    }
};

const Names& Data()
{
    static Names s_names;
    return s_names;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The baseline: the same (type, name) pairs appended, then sorted once in
// table order.
double AppendAndSort()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<Entry> v;
    for (const Entry& e : Data().entries)
        v.push_back(e);
    std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
        return a.type != b.type ? a.type < b.type : strcasecmp(a.name, b.name) < 0;
    });
    benchmark::DoNotOptimize(v.data());
    return Seconds(start);
}

template <typename Subject>
void RunAgainstBaseline(benchmark::State& state, Subject subject)
{
    Data();
    double baseline = 0, total = 0;
    for (auto _ : state) {
        // A fresh Lua state and table each round: the names are interned anew.
        state.PauseTiming();
        dimmResetResTable();
        dimmResetKeyArchives();
        InitLuaState();
        state.ResumeTiming();
        baseline += AppendAndSort();
        const auto start = std::chrono::steady_clock::now();
        subject();
        const double seconds = Seconds(start);
        total += seconds;
        state.SetIterationTime(seconds);
        if (dimmResCount() != kCount)
            state.SkipWithError("not every resource was created");
        state.PauseTiming();
        dimmResetResTable();
        dimmResetKeyArchives();
        CloseLuaState();
        state.ResumeTiming();
    }
    state.counters["baseline_ms"] = baseline * 1000 / double(state.iterations());
    state.counters["ratio_to_sort"] = total / baseline;
}

void BM_CreateOneByOne(benchmark::State& state)
{
    RunAgainstBaseline(state, [] {
        for (const Entry& e : Data().entries)
            benchmark::DoNotOptimize(dimmGetResByName(e.name, e.type, DIMM_CREATE));
        // A walk in table order, so the table ends sorted as a listing needs.
        benchmark::DoNotOptimize(dimmResAt(0));
    });
}
BENCHMARK(BM_CreateOneByOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CreateThroughModKey(benchmark::State& state)
{
    RunAgainstBaseline(state, [] {
        const std::string& key = Data().modKey;
        dimmAppendKeyFile(key.data(), key.size(), "bench.zip");
    });
}
BENCHMARK(BM_CreateThroughModKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
