/*
 * Keeps the pointer to the run's Lua state and calls its global functions by name; the pointer is
 * only stored here, and closing the state is left to others.
 */
#include "pellix/lua/PellixLua.h"

#include "pellix/base/PellixLog.h"

#include <lua.hpp>

namespace {
lua_State* g_lua = nullptr;
}

lua_State* PellixGetLua()
{
    return g_lua;
}

void PellixSetLua(lua_State* L)
{
    g_lua = L;
}

bool PellixCallLuaGlobal(const char* name, const char* argument)
{
    lua_State* L = g_lua;
    if (L == nullptr)
        return false;
    lua_getglobal(L, name);
    // A missing global reads as nil and ends here without a log line.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    if (argument != nullptr)
        lua_pushstring(L, argument);
    if (lua_pcall(L, argument != nullptr ? 1 : 0, 0, 0) != LUA_OK) {
        PellixLog("Lua %s() failed: %s", name, lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return true;
}
