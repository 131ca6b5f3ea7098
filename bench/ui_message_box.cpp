// The message box: 20,000 coloured lines appended through the world
// screen's DisplayColoredText with the line limit at 256, against a
// baseline in the same run that keeps the same 256 lines in a plain ring
// and sets the joined text and the count as Lua globals on each append.
// The world screen's benchmark reports its time as a ratio to that
// baseline and checks that the box ends with the newest 256 lines.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Feeds one fixed list of lines to two message keepers, the world screen and a hand-written ring,
// and compares them through the Lua globals both leave behind. Since those globals are shared,
// ResetBox runs before each measured pass. RingOnce has two uses: its time is the divisor of the
// ratio, and its final text is the answer the world screen must match byte for byte. Both
// benchmarks call App() before they fetch the Lua state.
constexpr int kLines = 20000;
constexpr int kLimit = 256;

struct Texts {
    std::vector<CString> names, texts;
};

const Texts& Lines()
{
    static const Texts s_texts = [] {
        Texts t;
        for (int i = 0; i < kLines; ++i) {
            t.names.emplace_back(i % 3 ? "Rowan" : "");
            t.texts.emplace_back(("hits the villager for " + std::to_string(i % 97) + " points").c_str());
        }
        return t;
    }();
    return s_texts;
}

// Started once per process and kept until it ends. The folders must exist before the start, and
// the option is set to kLimit so that the box trims at the same length as the ring.
CTarvonPellix* App()
{
    static CTarvonPellix* s_app = [] {
        const fs::path root = fs::temp_directory_path() / "tarvon-bench-message-box";
        const fs::path install = root / "install", home = root / "home";
        fs::create_directories(install / "override");
        fs::create_directories(home);
        CTarvonPellix* app = BenchStartApp(install.c_str(), home.c_str(), false);
        app->m_pGame->m_bGameInProgress = 1;
        app->m_pGame->m_options.m_nStringBuffer = kLimit;
        return app;
    }();
    return s_app;
}

int LuaCount(lua_State* L)
{
    // A global that is nil or not a number reads as 0, which fails the check against kLimit.
    lua_getglobal(L, "worldMessageBoxLength");
    const int count = int(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return count;
}

std::string LuaText(lua_State* L)
{
    lua_getglobal(L, "worldMessageBoxText");
    const char* text = lua_tostring(L, -1);
    // Copied before the pop, because Lua guarantees the pointer only while the string is on the
    // stack.
    std::string out = text ? text : "";
    lua_pop(L, 1);
    return out;
}

void ResetBox(lua_State* L)
{
    lua_pushstring(L, "");
    lua_setglobal(L, "worldMessageBoxText");
    lua_pushinteger(L, 0);
    lua_setglobal(L, "worldMessageBoxLength");
    lua_newtable(L);
    lua_setglobal(L, "combatLog");
}

// The plainest keeping of the same lines: coloured the same way, a ring of
// the newest 256, the joined text and the count set on every append.
double RingOnce(lua_State* L, std::string* last)
{
    const Texts& t = Lines();
    std::array<std::string, kLimit> ring;
    int first = 0, count = 0;
    std::string joined;
    // The clock starts after Lines() has built its strings, so only colouring, ring upkeep,
    // joining and the Lua calls are timed.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        if (!t.names[size_t(i)].IsEmpty())
            line = std::string(CScreenWorld::ColorText(0xBED7D7, t.names[size_t(i)]).GetString()) + ": ";
        line += CScreenWorld::ColorText(0xFFFFFF, t.texts[size_t(i)]).GetString();
        if (count < kLimit) {
            ring[size_t((first + count) % kLimit)] = std::move(line);
            ++count;
        } else {
            ring[size_t(first)] = std::move(line);
            first = (first + 1) % kLimit;
        }
        joined.clear();
        for (int k = 0; k < count; ++k) {
            // The newline goes between lines only, so the text neither starts nor ends with one.
            if (k)
                joined += '\n';
            joined += ring[size_t((first + k) % kLimit)];
        }
        lua_pushlstring(L, joined.data(), joined.size());
        lua_setglobal(L, "worldMessageBoxText");
        lua_pushinteger(L, count);
        lua_setglobal(L, "worldMessageBoxLength");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *last = joined;
    return seconds;
}

// Takes the fastest of three passes, which dampens noise from the rest of the machine, and keeps
// it for later calls.
double BaselineSeconds()
{
    static const double s_seconds = [] {
        lua_State* L = PellixGetLua();
        std::string last;
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            ResetBox(L);
            best = std::min(best, RingOnce(L, &last));
        }
        return best;
    }();
    return s_seconds;
}

void BM_RingJoinedToLua(benchmark::State& state)
{
    App();
    lua_State* L = PellixGetLua();
    for (auto _ : state) {
        ResetBox(L);
        std::string last;
        RingOnce(L, &last);
        if (!BenchCheck(state, LuaCount(L) == kLimit, "the ring does not hold the line limit"))
            break;
    }
}
BENCHMARK(BM_RingJoinedToLua)->Unit(benchmark::kMillisecond);

void BM_DisplayColoredText(benchmark::State& state)
{
    CScreenWorld* world = App()->m_pScreenWorld;
    lua_State* L = PellixGetLua();
    std::string expected;
    // The expected text and the baseline are both made before the loop, so neither adds to the
    // benchmark's own time.
    ResetBox(L);
    RingOnce(L, &expected);
    const double baseline = BaselineSeconds();
    const Texts& t = Lines();
    double total = 0;
    for (auto _ : state) {
        ResetBox(L);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i)
            world->DisplayColoredText(t.names[size_t(i)], t.texts[size_t(i)], 0xBED7D7, 0xFFFFFF);
        // Sums the appends alone; the reset and the comparison stay out of the ratio, though they
        // do count in the reported time.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!BenchCheck(state, LuaCount(L) == kLimit && LuaText(L) == expected,
                        "the message box does not hold the newest lines"))
            break;
    }
    // Mean seconds per pass over the baseline: passes of 0.3 s against a baseline of 0.2 s give
    // 1.5.
    state.counters["ratio_to_ring"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_DisplayColoredText)->Unit(benchmark::kMillisecond);

} // namespace
