#include "pellix/lua/PellixLua.h"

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
