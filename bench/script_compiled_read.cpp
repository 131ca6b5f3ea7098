// Reading a compiled script of 1,000 blocks against one plain pass over the
// same text that converts every number with strtol and copies every quoted
// string; and a look-up that hits the script cache.
#include "bench/support/BenchCheck.h"
#include "pellix/base/CString.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CScriptCache.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// The text is built on the first call and kept for the life of the program; later calls get the
// same object. Callers fetch it before their timed loop, so building it is not measured.
const CString& ThousandBlocks()
{
    static const CString s_text = [] {
        using namespace datakit;
        CompiledScriptWriter writer;
        for (int i = 0; i < 1000; ++i) {
            CompiledTrigger see;
            see.id = 0x400A;
            see.cause.numbers = {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            CompiledTrigger global;
            global.id = 0x400F;
            // The block's index makes the texts differ and gives numbers of one to three digits.
            global.int1 = i;
            global.name1 = "Counter";
            global.name2 = "GLOBAL";
            CompiledAction attack;
            attack.id = 3;
            // A non-zero field and a name together give both passes a number and a quoted string
            // to take from the object.
            attack.target.numbers[7] = 14;
            attack.target.name = "ENEMY";
            CompiledAction wait;
            wait.id = 63;
            wait.int1 = 2;
            writer.Block(CompiledBlock{{see, global}, {CompiledResponse{80, {attack}}, CompiledResponse{20, {wait}}}});
        }
        const std::string text = writer.Build();
        return CString(text.data(), int(text.size()));
    }();
    return s_text;
}

// The baseline: every number through strtol, every quoted string copied.
long PlainPass(const CString& text)
{
    // For example, 12 -5 "AB" adds 12, then -5, then the copied string's length 2, and returns 9.
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    long sum = 0;
    while (p < end) {
        if ((*p >= '0' && *p <= '9') || *p == '-') {
            char* after = nullptr;
            sum += std::strtol(p, &after, 10);
            // When strtol converts nothing, as on a lone minus sign, it leaves after at p;
            // stepping one character on keeps the loop from standing still.
            p = after > p ? after : p + 1;
        } else if (*p == '"') {
            const char* close = p + 1;
            // The search is bounded by end, so an unclosed quote takes the rest of the text and
            // ends the pass.
            while (close < end && *close != '"')
                ++close;
            CString copy(p + 1, int(close - p - 1));
            sum += copy.GetLength();
            p = close + 1;
        } else {
            ++p;
        }
    }
    return sum;
}

void BM_ReadRatio(benchmark::State& state)
{
    const CString& text = ThousandBlocks();
    double read = 0;
    double plain = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The script lives until the end of the loop body, so its destruction falls in neither
        // span.
        CAIScript script;
        script.m_resRef = "BENCH";
        script.ReadText(text);
        const int blocks = script.m_blocks.GetCount();
        benchmark::DoNotOptimize(blocks);
        const auto middle = std::chrono::steady_clock::now();
        const long sum = PlainPass(text);
        benchmark::DoNotOptimize(sum);
        const auto end = std::chrono::steady_clock::now();
        // Checked after the last clock reading and before the sums, so a failed pass adds no time.
        if (!BenchCheck(state, blocks == 1000 && sum != 0, "not every block was read"))
            break;
        read += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["read_us"] = read * 1e6 / double(state.iterations());
    state.counters["plain_us"] = plain * 1e6 / double(state.iterations());
    state.counters["ratio_to_plain"] = read / plain;
}
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMillisecond);

void BM_CacheHit(benchmark::State& state)
{
    CScriptCache cache(512);
    for (int i = 0; i < 300; ++i) {
        CAIScript* script = new CAIScript;
        // The name is set before the script is added, since the look-up goes by name.
        script->m_resRef = ("S" + std::to_string(i)).c_str();
        cache.Add(script);
    }
    // The script was stored as S150 and is asked for in lower case, so a hit also shows that case
    // does not matter.
    const CString name("s150");
    int64_t found = 0;
    for (auto _ : state) {
        const auto* script = cache.Find(name);
        benchmark::DoNotOptimize(script);
        found += script != nullptr;
    }
    // Hits must equal iterations, so a single miss fails the run.
    BenchCheck(state, found == int64_t(state.iterations()), "the cached script was not found");
}
BENCHMARK(BM_CacheHit);

} // namespace
