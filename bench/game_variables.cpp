// Finding script variables: 400 names of 6 to 20 characters, in mixed case
// with blanks, looked up in a 512-entry variable table, against looking the
// same names up in a std::unordered_map after the same normalisation. The
// table benchmark reports its time as a ratio to that baseline.

#include "bench/support/BenchCheck.h"
#include "tarvon/game/CVariableHash.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Draws one repeatable list of mixed-case names and times finding all of them in CVariableHash and
// in a std::unordered_map. Names() builds the list once, and the tables and lookup loops share it.
// BaselineSeconds() keeps its own timing loop beside BM_UnorderedMapFind, because the ratio needs
// the map's time as a number. The map is keyed by the result of Normalized(), while CVariableHash
// is handed the names as drawn.
constexpr int kNames = 400;

struct Lcg {
    uint32_t x;
    uint32_t Next(uint32_t bound)
    {
        // The unsigned product wraps, which gives the generator its modulus of 2^32. Next() drops
        // the low 8 bits because they repeat after at most 256 steps; bound must not be 0.
        x = x * 1103515245u + 12345u;
        return (x >> 8) % bound;
    }
};

const std::vector<CString>& Names()
{
    static const std::vector<CString> s_names = [] {
        std::vector<CString> names;
        Lcg r{42};
        while (int(names.size()) < kNames) {
            const uint32_t length = 6 + r.Next(15);
            std::string name;
            for (uint32_t i = 0; i < length; ++i) {
                const uint32_t pick = r.Next(30);
                // Of the picks 0 to 29, 0 and 1 give a blank, 2 to 15 a small letter and 16 to 29
                // a capital. For the first character a pick below 2 falls through to the small
                // letters, so no name starts with a blank, though one may end with it.
                name += pick < 2 && i > 0 ? ' ' : pick < 16 ? char('a' + r.Next(26)) : char('A' + r.Next(26));
            }
            names.emplace_back(name.c_str());
        }
        return names;
    }();
    return s_names;
}

std::string Normalized(const CString& name)
{
    char out[CVariable::kNameLength];
    const int length = CVariableHash::NormalizeName(name.GetString(), size_t(name.GetLength()), out);
    return std::string(out, size_t(length));
}

double BaselineSeconds()
{
    static const double s_seconds = [] {
        std::unordered_map<std::string, int32_t> map;
        for (int i = 0; i < kNames; ++i)
            map[Normalized(Names()[size_t(i)])] = i;
        constexpr int rounds = 2000;
        int64_t sum = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round)
            for (const CString& name : Names()) {
                // Normalising the name and building its key string count towards the baseline's
                // time, on every lookup.
                const auto it = map.find(Normalized(name));
                sum += it != map.end() ? it->second : 0;
            }
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }();
    return s_seconds;
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<std::string, int32_t> map;
    for (int i = 0; i < kNames; ++i)
        map[Normalized(Names()[size_t(i)])] = i;
    for (auto _ : state) {
        int found = 0;
        for (const CString& name : Names()) {
            const auto it = map.find(Normalized(name));
            benchmark::DoNotOptimize(it);
            found += it != map.end();
        }
        if (!BenchCheck(state, found == kNames, "a name was not found"))
            break;
    }
}
BENCHMARK(BM_UnorderedMapFind)->Unit(benchmark::kMicrosecond);

void BM_VariableHashFind(benchmark::State& state)
{
    CVariableHash hash(512);
    for (int i = 0; i < kNames; ++i) {
        CVariable v;
        memset(&v, 0, sizeof v);
        v.SetName(Names()[size_t(i)].GetString());
        v.m_intValue = i;
        hash.Add(v);
    }
    // Taken before the loop, so that the 2000 baseline rounds of the first call stay out of the
    // benchmark's time.
    const double baseline = BaselineSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (const CString& name : Names()) {
            const CVariable* variable = hash.Find(name);
            benchmark::DoNotOptimize(variable);
            found += variable != nullptr;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!BenchCheck(state, found == kNames, "a variable was not found"))
            break;
    }
    state.counters["ratio_to_unordered_map"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_VariableHashFind)->Unit(benchmark::kMicrosecond);

} // namespace
