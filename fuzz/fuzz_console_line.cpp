// Console lines of arbitrary text, run through Vastrium_LuaConsoleInput on
// the headless application with its screens and game: the input is the
// line (luaEdit). The line runs as Lua on the console object C, so the
// state is the target's own: base, string, table and math only, an
// allocator bounded at 64 MB, a budget of Lua instructions per line, and
// without the commands and members that write files or end the program
// (their arguments are the binding target's).
#include "fuzz/FuzzGame.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kMemoryBound = size_t(64) << 20;
constexpr int kInstructionBudget = 200000;

size_t g_used = 0;

void* BoundedAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    const size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        g_used -= old;
        std::free(block);
        return nullptr;
    }
    if (newSize > old && g_used + (newSize - old) > kMemoryBound)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        g_used = g_used - old + newSize;
    return grown;
}

void OutOfInstructions(lua_State* L, lua_Debug*)
{
    luaL_error(L, "console line ran past its budget");
}

// Members whose accepted calls write files or end the process.
const char kWithout[] =
    "for _, n in ipairs({'Exec', 'WriteScript', 'WorkshopUpload'}) do rawset(CLUAConsole, n, nil) end\n"
    "rawset(CScreenStart, 'OnQuitButtonClick', nil)\n"
    "rawset(CScreenOptions, 'QuitGame', nil)\n"
    "rawset(CScreenWorld, 'OnDeathQuit', nil)\n"
    "dofile, loadfile, require, module = nil, nil, nil, nil\n";

lua_State* Setup()
{
    lua_State* L = lua_newstate(BoundedAlloc, nullptr);
    const luaL_Reg libraries[] = {{"_G", luaopen_base},
                                  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
    PellixSetLua(L);
    CreateLuaConsole(L);
    uiRegisterConsoleFunctions(L);
    luaL_dostring(L, kWithout);
    lua_settop(L, 0);
    return L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGameScope scope;
    lua_State* const outer = PellixGetLua();
    static lua_State* const L = Setup();
    PellixSetLua(L);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_setglobal(L, "luaEdit");
    lua_sethook(L, OutOfInstructions, LUA_MASKCOUNT, kInstructionBudget);
    lua_getglobal(L, "Vastrium_LuaConsoleInput");
    lua_pcall(L, 0, 0, 0);
    lua_sethook(L, nullptr, 0, 0);
    lua_settop(L, 0);
    PellixSetLua(outer);
    return 0;
}
