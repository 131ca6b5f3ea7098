// Rows of the binding module called from Lua as the menus call them while
// they draw: 100,000 calls each of game:GetPartyGold(),
// buttonArray:GetButtonEnabled(3), timer:GetCurrentHour() and reads of
// gameOptions.m_gore, against plain Lua C functions that read the same
// values from the same objects (plainGold(game), ...), in the same run. The
// generated wrappers add the class check of every position, the method or
// variable lookup through the class and the conversions. Target: within 3x
// of the plain functions (the median of bound loops each timed beside a
// plain one).

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/game/CVasGame.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCalls = 100000;
constexpr uint32_t kGold = 1234;
constexpr uint32_t kGameTime = 112500; // hour 1
constexpr int32_t kGore = 3;

// The object of a user value of the module, as the plain functions take it.
template <class T>
T* Plain(lua_State* L)
{
    void* box = lua_touserdata(L, 1);
    return box ? *static_cast<T**>(box) : nullptr;
}

int PlainGold(lua_State* L)
{
    const CVasGame* game = Plain<CVasGame>(L);
    lua_pushnumber(L, game ? double(int32_t(game->m_nPartyGold)) : 0);
    return 1;
}

int PlainButtonEnabled(lua_State* L)
{
    const CVasButtonArray* bar = Plain<CVasButtonArray>(L);
    const int index = int(lua_tonumber(L, 2));
    lua_pushboolean(L, bar && index >= 0 && index < CVasButtonArray::kButtonCount && bar->m_buttons[index].m_bFilled);
    return 1;
}

int PlainCurrentHour(lua_State* L)
{
    const CTimerWorld* timer = Plain<CTimerWorld>(L);
    lua_pushnumber(L, timer ? double(uint8_t(timer->m_gameTime % 108000 / 4500)) : 0);
    return 1;
}

int PlainGore(lua_State* L)
{
    const CGameOptions* options = Plain<CGameOptions>(L);
    lua_pushnumber(L, options ? double(uint32_t(options->m_gore)) : 0);
    return 1;
}

struct Scene {
    Scene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-bindings";
        std::filesystem::create_directories(root / "override");
        app = BenchStartApp(root.c_str(), root.c_str(), false);
        lua_State* L = PellixGetLua();
        OpenTarvonLUABindings(L);
        CVasGame* game = app->m_pGame;
        game->m_nPartyGold = kGold;
        game->m_cButtonArray.m_buttons[3].m_bFilled = 1;
        game->m_worldTime.m_gameTime = kGameTime;
        game->m_options.m_gore = kGore;
        lua_register(L, "plainGold", PlainGold);
        lua_register(L, "plainButtonEnabled", PlainButtonEnabled);
        lua_register(L, "plainCurrentHour", PlainCurrentHour);
        lua_register(L, "plainGore", PlainGore);
    }
    CTarvonPellix* app = nullptr;
};

Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

// A loop of kCalls calls of the expression, summed (a true counts 1); the
// loop's seconds, or a negative number when it failed.
double TimeLoop(const char* expression, double* sum)
{
    TheScene();
    lua_State* L = PellixGetLua();
    const std::string code = "local s = 0 for i = 1, " + std::to_string(kCalls) + " do local v = " + expression +
                             " if v == true then v = 1 elseif v == false then v = 0 end s = s + v end return s";
    if (luaL_loadstring(L, code.c_str()) != LUA_OK)
        return -1;
    const auto start = std::chrono::steady_clock::now();
    const int status = lua_pcall(L, 0, 1, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *sum = status == LUA_OK ? lua_tonumber(L, -1) : -1;
    lua_pop(L, 1);
    return status == LUA_OK ? seconds : -1;
}

struct Row {
    const char* name;
    const char* bound;
    const char* plain;
    double each; // the value of one call
};

const Row kRows[] = {
    {"GetPartyGold", "game:GetPartyGold()", "plainGold(game)", kGold},
    {"GetButtonEnabled", "buttonArray:GetButtonEnabled(3)", "plainButtonEnabled(buttonArray, 3)", 1},
    {"GetCurrentHour", "timer:GetCurrentHour()", "plainCurrentHour(timer)", 1},
    {"m_gore", "gameOptions.m_gore", "plainGore(gameOptions)", kGore},
};

void BM_PlainFunction(benchmark::State& state)
{
    const Row& row = kRows[state.range(0)];
    for (auto _ : state) {
        double sum = 0;
        const double seconds = TimeLoop(row.plain, &sum);
        if (!BenchCheck(state, seconds >= 0 && sum == row.each * kCalls, "the plain calls did not read the values"))
            break;
    }
    state.SetLabel(row.name);
}
BENCHMARK(BM_PlainFunction)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_BoundRow(benchmark::State& state)
{
    const Row& row = kRows[state.range(0)];
    // Each bound loop beside a plain loop run right before it (after one of
    // each to warm up), so that both meet the same load on a shared
    // machine; the figure is the median of the pairs' ratios.
    double sum = 0;
    TimeLoop(row.plain, &sum);
    TimeLoop(row.bound, &sum);
    std::vector<double> ratios;
    for (auto _ : state) {
        double plainSum = 0, boundSum = 0;
        state.PauseTiming();
        const double plain = TimeLoop(row.plain, &plainSum);
        state.ResumeTiming();
        const double seconds = TimeLoop(row.bound, &boundSum);
        if (!BenchCheck(state, seconds >= 0 && boundSum == row.each * kCalls, "the bound calls did not read the values") ||
            !BenchCheck(state, plain > 0 && plainSum == row.each * kCalls, "the plain calls did not read the values"))
            break;
        ratios.push_back(seconds / plain);
    }
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
        state.counters["ratio_to_plain"] = ratios[ratios.size() / 2];
    }
    BenchTargets(state, {{"ratio_to_plain", "<=", 3}}, row.name);
}
BENCHMARK(BM_BoundRow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
