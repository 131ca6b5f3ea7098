/*
 * Passes values between menu input and Lua globals, and runs item actions with their instance made
 * known to the script. Without a Lua state the setters do nothing and the readers give an empty
 * text or 0.
 */
#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuLua.h"

#include <lua.hpp>

void uiSetGlobalInt(const char* name, int value)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushinteger(L, value);
        uiSetGlobal(L, name);
    }
}

void uiSetGlobalText(const char* name, const char* text)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, text);
        uiSetGlobal(L, name);
    }
}

void uiSetGlobalNil(const char* name)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushnil(L);
        uiSetGlobal(L, name);
    }
}

std::string uiGlobalText(const char* name)
{
    std::string text;
    lua_State* L = PellixGetLua();
    if (!L || !name)
        return text;
    uiGetGlobal(L, name);
    // The type test comes first because lua_tolstring would give null for other types. A number is
    // converted in its stack slot only; the global keeps its type.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        // Copied before the pop, after which Lua may collect the string.
        text.assign(s, n);
    }
    lua_pop(L, 1);
    return text;
}

int uiGlobalInt(const char* name)
{
    lua_State* L = PellixGetLua();
    if (!L || !name)
        return 0;
    uiGetGlobal(L, name);
    lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    // Clamps before the cast, as converting an out-of-range double to int is undefined: 3e9 gives
    // 2147483647 and 2.7 gives 2. NaN fails both range tests and n == n, so it gives 0.
    return n >= 2147483647.0 ? 2147483647 : n <= -2147483648.0 ? -2147483647 - 1 : n == n ? int(n) : 0;
}

void uiRunItemAction(const MenuItem* item, int ref)
{
    if (!item || ref == 0)
        return;
    uiSetGlobalInt("instanceId", item->instanceId);
    uiRunLuaRef(ref);
}

bool uiClickable(const MenuItem* item)
{
    return !item->clickable || uiVariantInt(item->clickable) != 0;
}
