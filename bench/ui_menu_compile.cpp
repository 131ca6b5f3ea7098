// Compile time of menu text per 1,000 lines, against a baseline in the same
// run: only lexing the same text (keywords, strings, inline Lua).

#include "bench/support/BenchCheck.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuLexer.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTokens.h"
#include "tools/datakit/MenuTextWriter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <deque>
#include <string>

namespace {

struct LuaFixture {
    LuaFixture()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        // The literals join into one chunk without line breaks, which Lua accepts because a
        // statement may directly follow a closing brace.
        luaL_dostring(L, "fontcolors = { gold = 'ffd700', ['3'] = '0000ff' }"
                         "styles = { title = { color = 'gold', font = 'TITLE', point = 18 } }"
                         "function t(s) return s end");
        PellixSetLua(L);
    }
    ~LuaFixture()
    {
        // The menus go while the state is still open and registered, and the pointer is withdrawn
        // before the state it names is closed.
        uiClearMenus();
        PellixSetLua(nullptr);
        lua_close(L);
    }
    lua_State* L;
};

void PerThousandLines(benchmark::State& state, int lines)
{
    state.counters["lines"] = lines;
    // The inverted rate is seconds per 1,000 lines: 500 lines at 2 ms an iteration give 0.5 /
    // 0.002 = 250, inverted 0.004.
    state.counters["per_1000_lines"] =
        benchmark::Counter(double(lines) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LexBaseline(benchmark::State& state)
{
    LuaFixture lua;
    int lines = 0;
    const std::string text = datakit::SampleMenuText(int(state.range(0)), &lines);
    for (auto _ : state) {
        // Declared before the lexer that is given its address, so it outlives it; a new one each
        // iteration keeps tokens from piling up.
        std::deque<MenuToken> records;
        MenuLexer lexer(text.data(), int(text.size()), &records);
        int count = 0;
        while (lexer.Next()->code != TK_END)
            ++count;
        benchmark::DoNotOptimize(count);
        if (!BenchCheck(state, count > lines, "the text gave fewer tokens than lines"))
            break;
    }
    PerThousandLines(state, lines);
}

void BM_Compile(benchmark::State& state)
{
    LuaFixture lua;
    int lines = 0;
    const std::string text = datakit::SampleMenuText(int(state.range(0)), &lines);
    for (auto _ : state) {
        // Empties the registry so that the count below covers this load alone.
        uiClearMenus();
        uiLoadMenuText(text.data(), int(text.size()));
        const int menus = uiGetMenuCount();
        benchmark::DoNotOptimize(menus);
        if (!BenchCheck(state, menus == state.range(0), "not every menu was compiled"))
            break;
        // Every load defines new globals: a fresh state keeps runs alike.
        state.PauseTiming();
        uiClearMenus();
        // Collected after the clear and off the clock, so that one load's garbage is not charged
        // to the next.
        lua_gc(lua.L, LUA_GCCOLLECT, 0);
        state.ResumeTiming();
    }
    PerThousandLines(state, lines);
}

} // namespace

// Both run at the same two menu counts, so each compile figure has its lexing figure, and a
// per-line cost that grows with size shows.
BENCHMARK(BM_LexBaseline)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compile)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
