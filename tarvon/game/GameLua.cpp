#include "tarvon/game/GameLua.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

void LogError(lua_State* L, const char* what)
{
    const char* message = lua_tostring(L, -1);
    PellixLog("Game Lua %s: %s", what, message ? message : "(no message)");
    lua_pop(L, 1);
}

} // namespace

void GameLuaSetNumber(const char* name, double value)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushnumber(L, lua_Number(value));
        lua_setglobal(L, name);
    }
}

void GameLuaCall(const char* function, const int* numbers, int numberCount, const bool* flags, int flagCount)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    lua_getglobal(L, function);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        PellixLog("Game Lua %s: no such function", function);
        return;
    }
    for (int i = 0; i < numberCount; ++i)
        lua_pushinteger(L, numbers[i]);
    for (int i = 0; i < flagCount; ++i)
        lua_pushboolean(L, flags[i] ? 1 : 0);
    if (lua_pcall(L, numberCount + flagCount, 0, 0) != LUA_OK)
        LogError(L, function);
}

void GameLuaRun(const char* chunk)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    if (luaL_loadstring(L, chunk) != LUA_OK) {
        LogError(L, chunk);
        return;
    }
    if (lua_pcall(L, 0, 0, 0) != LUA_OK)
        LogError(L, chunk);
}
