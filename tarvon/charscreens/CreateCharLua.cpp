/*
 * Writes the creation screen's values into the table chargen and plain globals, and reads text
 * back. The functions that fetch the state themselves give up quietly without one and leave the
 * stack as it was. CreateCharLuaPushTable differs: on success it leaves the table on top, so its
 * caller owes one pop.
 */
#include "tarvon/charscreens/CreateCharLua.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

bool CreateCharLuaPushTable(lua_State* L)
{
    if (L == nullptr)
        return false;
    lua_getglobal(L, "chargen");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "chargen");
    }
    return true;
}

void CreateCharLuaSetText(const char* key, const CString& text)
{
    lua_State* L = PellixGetLua();
    if (!CreateCharLuaPushTable(L))
        return;
    lua_pushstring(L, text.GetString());
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
}

void CreateCharLuaSetGlobalText(const char* name, const CString& text)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, text.GetString());
        lua_setglobal(L, name);
    }
}

bool CreateCharLuaGetGlobalText(const char* name, CString& out)
{
    out = CString();
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return false;
    lua_getglobal(L, name);
    // lua_isstring would also accept a number; this test does not.
    const bool text = lua_type(L, -1) == LUA_TSTRING;
    if (text)
        out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

bool CreateCharLuaGlobalIsSet(const char* name)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return false;
    lua_getglobal(L, name);
    const bool set = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return set;
}

bool CreateCharLuaGetListText(const char* list, int32_t row, CString& out)
{
    out = CString();
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return false;
    lua_getglobal(L, list);
    bool text = false;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, row);
        // A row is the name itself or a table that holds it first.
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, 1);
            // Taking the row's table out leaves one value above the list in either form, so the
            // single pop below fits both. A missing row leaves nil, which fails the text test.
            lua_remove(L, -2);
        }
        text = lua_type(L, -1) == LUA_TSTRING;
        if (text)
            out = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
}
