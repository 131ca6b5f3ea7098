// CString and CMapStringToString against std::string and std::unordered_map
// on the same work, so later changes can see the ratio.

#include "bench/support/BenchCheck.h"
#include "pellix/base/CMapStringToString.h"
#include "pellix/base/CString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Times appending, copying and map lookup on the project's string and map classes and on their
// standard counterparts. Each pair gets the same input sizes and checks its result inside the
// loop, so work that went wrong is reported as an error. The lookups of both maps share the keys
// built here, which are made before timing starts.
std::vector<std::string> MakeKeys(int count)
{
    std::vector<std::string> keys;
    keys.reserve(size_t(count));
    char name[32];
    for (int i = 0; i < count; ++i) {
        // The running number makes every key distinct, so the map holds as many entries as there
        // are keys; 14 gives "Section1.Key14".
        std::snprintf(name, sizeof(name), "Section%d.Key%d", i % 13, i);
        keys.emplace_back(name);
    }
    return keys;
}

// The length checks below count 5 characters a piece, so they must change with this text.
constexpr const char* kPiece = "word ";

void CStringAppend(benchmark::State& state)
{
    const int pieces = int(state.range(0));
    for (auto _ : state) {
        // A new string each time, with nothing reserved, so the cost of growing is part of the
        // result.
        CString text;
        for (int i = 0; i < pieces; ++i)
            text += kPiece;
        benchmark::DoNotOptimize(text.GetString());
        if (!BenchCheck(state, text.GetLength() == pieces * 5, "the text was not built"))
            break;
    }
}

void StdStringAppend(benchmark::State& state)
{
    const int pieces = int(state.range(0));
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < pieces; ++i)
            text += kPiece;
        benchmark::DoNotOptimize(text.data());
        if (!BenchCheck(state, text.size() == size_t(pieces) * 5, "the text was not built"))
            break;
    }
}

void CStringCopy(benchmark::State& state)
{
    CString source(' ', int(state.range(0)));
    for (auto _ : state) {
        CString copy(source);
        benchmark::DoNotOptimize(copy.GetString());
        if (!BenchCheck(state, copy.GetLength() == source.GetLength(), "the text was not copied"))
            break;
    }
}

void StdStringCopy(benchmark::State& state)
{
    // The count comes first here and the character second, the reverse of CString. Swapped, it
    // would still compile and give 32 characters.
    std::string source(size_t(state.range(0)), ' ');
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
        if (!BenchCheck(state, copy.size() == source.size(), "the text was not copied"))
            break;
    }
}

void CMapLookup(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(int(state.range(0)));
    CMapStringToString map;
    for (const std::string& key : keys)
        map[key.c_str()] = "value";
    // Declared outside the loop, as in the standard version, so one value object receives every
    // result.
    CString value;
    for (auto _ : state) {
        size_t found = 0;
        for (const std::string& key : keys) {
            const int hit = map.Lookup(key.c_str(), value);
            benchmark::DoNotOptimize(hit);
            found += hit != 0;
        }
        if (!BenchCheck(state, found == keys.size() && value.GetLength() == 5, "a key was not found"))
            break;
    }
    // Every iteration looks up all keys, so this gives a rate per lookup that can be compared
    // between map sizes.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}

void StdMapLookup(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(int(state.range(0)));
    std::unordered_map<std::string, std::string> map;
    for (const std::string& key : keys)
        map[key] = "value";
    std::string value;
    for (auto _ : state) {
        size_t found = 0;
        for (const std::string& key : keys) {
            // The same work as Lookup: find by a C string, copy the value out.
            auto it = map.find(key.c_str());
            if (it != map.end()) {
                // A miss would leave the previous key's value in place, so hits are counted
                // separately and the length alone proves nothing.
                value = it->second;
                ++found;
            }
            benchmark::DoNotOptimize(value.data());
        }
        if (!BenchCheck(state, found == keys.size() && value.size() == 5, "a key was not found"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}

} // namespace

// Each standard version is registered just before its counterpart with the same arguments, so the
// pairs are listed together.
BENCHMARK(StdStringAppend)->Arg(16)->Arg(200);
BENCHMARK(CStringAppend)->Arg(16)->Arg(200);
BENCHMARK(StdStringCopy)->Arg(12)->Arg(100)->Arg(2000);
BENCHMARK(CStringCopy)->Arg(12)->Arg(100)->Arg(2000);
BENCHMARK(StdMapLookup)->Arg(17)->Arg(1000);
BENCHMARK(CMapLookup)->Arg(17)->Arg(1000);
