// Building the rule tables over a generated set of every table and
// identifier list at realistic sizes (a few rows to a few hundred, three to
// thirty columns), against a baseline that reads the same texts and splits
// them into lines and words as standard strings. The rule-table benchmark
// reports its time as a ratio to that baseline.

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/lua/LuaState.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleTableList.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A linear congruential generator whose product wraps modulo 2^32, so a given seed yields the same
// texts on every run. Next drops the low 8 bits, which repeat with short periods, and returns 0 to
// bound - 1; bound must not be 0. From x = 12345, Next(28) returns 22.
struct Lcg {
    uint32_t x;
    uint32_t Next(uint32_t bound)
    {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % bound;
    }
};

std::string MakeTable(Lcg& r)
{
    // Gives 3 to 30 columns. The row count below is 50 to 299 for about one table in four and 3 to
    // 42 otherwise, so no table is without rows, which the check in EmptyTables depends on.
    const uint32_t columns = 3 + r.Next(28);
    // Mostly small tables, some long ones (levels, items, kits).
    const uint32_t rows = r.Next(4) == 0 ? 50 + r.Next(250) : 3 + r.Next(40);
    datakit::TwoDAWriter table("****");
    std::vector<std::string> labels;
    for (uint32_t c = 0; c < columns; ++c)
        labels.push_back("COLUMN" + std::to_string(c));
    table.Columns(labels);
    for (uint32_t row = 0; row < rows; ++row) {
        std::vector<std::string> cells;
        // About a third of the cells are words and the rest numbers from 0 to 399. Each cell draws
        // twice from r, so a change here shifts every text generated afterwards.
        for (uint32_t c = 0; c < columns; ++c)
            cells.push_back(r.Next(3) == 0 ? "NAME" + std::to_string(r.Next(10000)) : std::to_string(r.Next(400)));
        table.Row("ROW" + std::to_string(row), cells);
    }
    return table.Build();
}

std::string MakeList(Lcg& r)
{
    datakit::IdsWriter list;
    const uint32_t entries = 20 + r.Next(300);
    // The name holds no blank, so SplitAll takes it as one word, arguments included.
    for (uint32_t i = 0; i < entries; ++i)
        list.Entry(int64_t(i), "IDENTIFIER_" + std::to_string(i) + "(I:Value*,O:Object*)");
    return list.Build();
}

struct RuleSet {
    std::vector<std::string> texts;
    RuleSet()
    {
        const std::string folder = BenchTempFolder("bench_rules");
        // The Lua state and the resource set-up must come before the first Put, which creates
        // entries in the resource table.
        InitLuaState();
        dimmSetRootPaths(folder.c_str(), folder.c_str());
        dimmSetCreateResHook(PellixCreateSharedClassRes);
        dimmBuildOverrideList();
        Lcg r{12345};
// RULE_TABLES_DECLARED applies these macros to each declared table and list, so a newly declared
// one gets a text here and a check in EmptyTables without further edits. The index is not used.
#define BENCH_TABLE(name) Put(#name, 1012, MakeTable(r));
#define BENCH_IDS(name, index) Put(#name, 1008, MakeList(r));
        RULE_TABLES_DECLARED(BENCH_TABLE, BENCH_IDS)
#undef BENCH_TABLE
#undef BENCH_IDS
        for (const char* name : {"PPBEHAVE", "CONCENTR", "DMGTYPES", "SPEECH"})
            Put(name, 1012, MakeTable(r));
    }
    void Put(const char* name, int type, const std::string& text)
    {
        // The pointer passed on is taken from the stored copy, because the text argument is a
        // temporary that dies after the call. When the vector grows, its strings are moved, and a
        // moved string of this length keeps its heap buffer, so the address stays valid.
        texts.push_back(text);
        CRes* res = dimmGetResByName(name, type, DIMM_CREATE);
        res->SetData(texts.back().data(), int(texts.back().size()), false, true);
    }
};

const RuleSet& Data()
{
    static RuleSet s_set;
    return s_set;
}

// Every text cut at line breaks, each line into blank-separated words; the
// count of words.
size_t SplitAll()
{
    size_t count = 0;
    for (const std::string& text : Data().texts) {
        std::vector<std::vector<std::string>> lines;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            // A last line without a line break ends at the end of the text.
            if (end == std::string::npos)
                end = text.size();
            std::vector<std::string>& words = lines.emplace_back();
            size_t i = pos;
            while (i < end) {
                while (i < end && text[i] == ' ')
                    ++i;
                const size_t start = i;
                while (i < end && text[i] != ' ')
                    ++i;
                // Blanks at the end of a line leave i equal to start, so they add no empty word.
                // "A  BC\nD" gives two lines and a count of 3.
                if (i > start)
                    words.emplace_back(text, start, i - start);
            }
            count += words.size();
            pos = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    return count;
}

// The tables and lists of the rules that came out empty.
int EmptyTables(const CRuleTables& rules)
{
    // Each comparison adds 1 when it holds, so 0 means every declared table has rows and every
    // list has entries.
    int empty = 0;
#define BENCH_TABLE(name) empty += rules.m_tab##name.GetRowCount() <= 0;
#define BENCH_IDS(name, index) empty += rules.m_ids##name.GetEntries().IsEmpty();
    RULE_TABLES_DECLARED(BENCH_TABLE, BENCH_IDS)
#undef BENCH_TABLE
#undef BENCH_IDS
    return empty;
}

double BaselineSeconds()
{
    // Measured once per process, as the mean of 20 rounds after an untimed one.
    static const double s_seconds = [] {
        SplitAll();   // warm
        const int rounds = 20;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            SplitAll();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }();
    return s_seconds;
}

void BM_SplitTexts(benchmark::State& state)
{
    Data();
    size_t words = 0;
    for (auto _ : state)
        words = SplitAll();
    BenchCheck(state, words > 0, "no text was split");
}
BENCHMARK(BM_SplitTexts)->Unit(benchmark::kMillisecond);

void BM_BuildRuleTables(benchmark::State& state)
{
    Data();
    const double baseline = BaselineSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Only the construction counts towards total; the check and the delete fall outside it,
        // though the benchmark's own time includes them. Deleting before the check frees the
        // object on the break path too.
        auto* rules = new CRuleTables;
        benchmark::DoNotOptimize(rules);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int empty = EmptyTables(*rules);
        delete rules;
        if (!BenchCheck(state, empty == 0, "a rule table was not read"))
            break;
    }
    // Mean build time over mean split time: 30 ms in 10 iterations against a baseline of 1.5 ms
    // gives 2.
    state.counters["ratio_to_split"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_BuildRuleTables)->Unit(benchmark::kMillisecond);

} // namespace
