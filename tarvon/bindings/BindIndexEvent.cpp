#include "tarvon/bindings/BindIndexEvent.h"

#include <lua.hpp>
#include <tolua.h>

namespace {

constexpr int kPeers = lua_upvalueindex(1);
constexpr int kGetName = lua_upvalueindex(2);
constexpr int kToluaEvent = lua_upvalueindex(3);

// A string key that Lua cannot read as a number: tolua looks such a key up
// by name, a numeric one through the class's indexing operator.
bool IsNameKey(lua_State* L)
{
    if (lua_type(L, 2) != LUA_TSTRING)
        return false;
    const char first = *lua_tostring(L, 2);
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_';
}

int ToluaEvent(lua_State* L)
{
    lua_settop(L, 2);
    lua_pushvalue(L, kToluaEvent);
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// Stack on entry: the object, the key.
int IndexEvent(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA || !IsNameKey(L))
        return ToluaEvent(L);
    lua_pushvalue(L, 1);
    lua_rawget(L, kPeers);
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushvalue(L, 2);
        lua_gettable(L, -2);
        if (!lua_isnil(L, -1))
            return 1;
    }
    lua_settop(L, 2);
    // Stack: object, key, the current level: the object's metatable, then
    // each base's up the chain.
    if (!lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    for (;;) {
        lua_pushvalue(L, 2);
        lua_rawget(L, 3);
        if (!lua_isnil(L, -1))
            return 1;
        lua_settop(L, 3);
        lua_pushvalue(L, kGetName);
        lua_rawget(L, 3);
        if (lua_type(L, 4) == LUA_TTABLE) {
            lua_pushvalue(L, 2);
            lua_rawget(L, 4);
            if (const lua_CFunction getter = lua_tocfunction(L, 5)) {
                // A getter without upvalues runs here with the object and
                // the key at 1 and 2, as a called one sees them.
                if (lua_getupvalue(L, 5, 1))
                    return ToluaEvent(L);
                lua_settop(L, 2);
                g_bindFoundGetter = {lua_touserdata(L, 1), getter};
                const int results = getter(L);
                g_bindFoundGetter = BindFoundGetter();
                return results;
            }
            if (lua_type(L, 5) == LUA_TTABLE)
                return ToluaEvent(L);
        }
        lua_settop(L, 3);
        if (!lua_getmetatable(L, 3))
            break;
        lua_replace(L, 3);
    }
    lua_settop(L, 2);
    lua_pushnil(L);
    return 1;
}

} // namespace

void BindInstallIndexEvents(lua_State* L, const char* const* types, int count)
{
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_peer");
    const int peers = lua_gettop(L);
    if (lua_type(L, peers) == LUA_TTABLE) {
        for (int i = 0; i < count; ++i) {
            tolua_getmetatable(L, types[i]);
            const int metatable = lua_gettop(L);
            if (lua_type(L, metatable) == LUA_TTABLE) {
                lua_pushliteral(L, "__index");
                lua_rawget(L, metatable);
                if (lua_iscfunction(L, -1)) {
                    const int event = lua_gettop(L);
                    lua_pushliteral(L, "__index");
                    lua_pushvalue(L, peers);
                    lua_pushliteral(L, ".get");
                    lua_pushvalue(L, event);
                    lua_pushcclosure(L, IndexEvent, 3);
                    lua_rawset(L, metatable);
                }
            }
            lua_settop(L, peers);
        }
    }
    lua_settop(L, top);
}
