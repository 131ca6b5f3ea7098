#pragma once
// One Lua state for the readers that keep their tables in Lua, made once per
// process and installed as the shared state at every call (another target in
// the same process may have installed its own meanwhile).

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

inline lua_State* g_fuzzLua = nullptr;

inline lua_State* FuzzSharedLua()
{
    if (g_fuzzLua == nullptr)
        g_fuzzLua = luaL_newstate();
    PellixSetLua(g_fuzzLua);
    return g_fuzzLua;
}
