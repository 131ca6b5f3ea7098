#pragma once
// The real headless application with its screens and game object, the
// binding module opened in the one Lua state, and Lua text run in it.

#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"
#include "tests/support/TarvonAppSupport.h"

#include <lua.hpp>
#include <tolua.h>

#include <string>

// Runs Lua text; the error message, or "" when it ran.
inline std::string LuaRunText(const std::string& code)
{
    lua_State* L = PellixGetLua();
    std::string message;
    if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* text = lua_tostring(L, -1);
        message = text ? text : "(no message)";
        lua_pop(L, 1);
    }
    return message;
}

// The value of a Lua expression as text ("nil", "true", "12", "x",
// "userdata CVasGame"), or "error: <message>".
inline std::string LuaValueText(const std::string& expression)
{
    lua_State* L = PellixGetLua();
    const int top = lua_gettop(L);
    const std::string code = "return " + expression;
    std::string text;
    if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        text = std::string("error: ") + (message ? message : "(no message)");
    } else if (lua_isnil(L, -1)) {
        text = "nil";
    } else if (lua_isboolean(L, -1)) {
        text = lua_toboolean(L, -1) ? "true" : "false";
    } else if (lua_type(L, -1) == LUA_TNUMBER || lua_type(L, -1) == LUA_TSTRING) {
        text = lua_tostring(L, -1);
    } else if (lua_isuserdata(L, -1)) {
        text = std::string("userdata ") + tolua_typename(L, -1);
        lua_pop(L, 1);
    } else {
        text = luaL_typename(L, -1);
    }
    lua_settop(L, top);
    return text;
}

// The object a Lua expression yields, or null.
inline void* LuaObjectOf(const std::string& expression)
{
    lua_State* L = PellixGetLua();
    const int top = lua_gettop(L);
    const std::string code = "return " + expression;
    void* object = nullptr;
    if (luaL_loadstring(L, code.c_str()) == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK && lua_isuserdata(L, -1))
        object = tolua_tousertype(L, -1, nullptr);
    lua_settop(L, top);
    return object;
}

class BindingTest : public TarvonAppTest {
protected:
    // The application with its engines and the module opened.
    CTarvonPellix& Open()
    {
        CTarvonPellix& app = MakeWithEngines();
        OpenTarvonLUABindings(PellixGetLua());
        return app;
    }
    static std::string Run(const std::string& code) { return LuaRunText(code); }
    static std::string Value(const std::string& expression) { return LuaValueText(expression); }
    static void* Object(const std::string& expression) { return LuaObjectOf(expression); }
};
