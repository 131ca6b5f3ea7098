/*
 * Carries single values, function calls and chunks between C++ and the global Lua state that
 * PellixGetLua hands out. Each public function fetches that state anew; without one a setter does
 * nothing and a getter gives back its fallback or key. Menu functions and chunks run through
 * lua_pcall, and a failure ends in LogError. Every public function leaves the Lua stack as high as
 * it found it, while PushGlobalTable adds one value and LogError removes one.
 */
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
    // The message has to stay on the stack until it is logged, because the pointer belongs to the
    // Lua string. An error value that is neither string nor number gives null.
    const char* message = lua_tostring(L, -1);
    PellixLog("Game Lua %s: %s", what, message ? message : "(no message)");
    lua_pop(L, 1);
}

// Pushes the global table of that name, made when missing.
void PushGlobalTable(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops this copy, so the table itself stays on top for the caller to fill
        // and pop.
        lua_pushvalue(L, -1);
        lua_setglobal(L, name);
    }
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
    // Success leaves nothing, as no results are asked for; failure leaves one message, which
    // LogError pops.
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

double GameLuaGetNumber(const char* name, double fallback)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return fallback;
    lua_getglobal(L, name);
    // lua_isnumber also accepts text that converts, so a global holding "12" gives 12.
    const double value = lua_isnumber(L, -1) ? double(lua_tonumber(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

double GameLuaGetField(const char* table, const char* key, double fallback)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return fallback;
    lua_getglobal(L, table);
    double value = fallback;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key);
        if (lua_isnumber(L, -1))
            value = double(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

void GameLuaSetField(const char* table, const char* key, double value)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    PushGlobalTable(L, table);
    lua_pushnumber(L, lua_Number(value));
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
}

void GameLuaSetNewTable(const char* name)
{
    if (lua_State* L = PellixGetLua()) {
        lua_newtable(L);
        lua_setglobal(L, name);
    }
}

CString GameLuaTranslate(const char* key)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return CString(key);
    lua_getglobal(L, "t");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return CString(key);
    }
    lua_pushstring(L, key);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        LogError(L, "t");
        return CString(key);
    }
    // A number result is refused here, which lua_isstring would let through.
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    CString result(text ? text : key);
    lua_pop(L, 1);
    return result;
}

void GameLuaSetRecord(const char* table, int64_t key, const char* const* names, const CString* texts, int count)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    PushGlobalTable(L, table);
    lua_newtable(L);
    for (int i = 0; i < count; ++i) {
        lua_pushlstring(L, texts[i].GetString(), size_t(texts[i].GetLength()));
        lua_setfield(L, -2, names[i]);
    }
    // Pops the record and replaces any earlier one under the key whole; old fields are not merged
    // in.
    lua_rawseti(L, -2, int(key));
    lua_pop(L, 1);
}
