/*
 * Passes strings and lists to Lua globals and reads an expression's text back; each function
 * fetches the Lua state itself, does nothing without one, and leaves the stack at the height it
 * found.
 */
#include "tarvon/charscreens/CharacterRecordLua.h"

#include "pellix/base/CPtrList.h"
#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

void RecordLuaSetText(const char* global, const CString& text)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, text.GetString());
        lua_setglobal(L, global);
    }
}

CString RecordLuaEvalString(const char* expression)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return CString();
    // A failed load or call leaves an error message where the result would be; going back to this
    // height drops either one.
    const int top = lua_gettop(L);
    CString text;
    if (luaL_loadstring(L, expression) == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK && lua_isstring(L, -1))
        text = lua_tostring(L, -1);
    lua_settop(L, top);
    return text;
}

void RecordLuaSetList(const char* global, const CStringList* list)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_newtable(L);
    int number = 0;
    if (list != nullptr)
        for (POSITION at = list->GetHeadPosition(); at != nullptr;) {
            lua_pushstring(L, list->GetNext(at).GetString());
            lua_rawseti(L, -2, ++number);
        }
    lua_setglobal(L, global);
}
