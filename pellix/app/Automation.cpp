/*
 * Runs the test driver script in the game's own Lua state. InitCucumber has to come first, since
 * the script it loads is expected to define the global that TickCucumber calls; both do nothing
 * without a Lua state.
 */
#include "pellix/app/Automation.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/LuaAutomationLibs.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformFolders.h"

#include <lua.hpp>

#include <cstdlib>
#include <string>

void InitCucumber()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    OpenAutomationLibraries(L);

    std::string contentPath;
    std::string script;
    if (const char* root = std::getenv("CUCUMBER_TEST_ROOT")) {
        contentPath = std::string(root) + "/";
        script = std::string(root) + "/cucumber.lua";
    } else {
        std::string library = GetLibraryDirectory();
        contentPath = library + "/tests/";
        script = library + "/tests/cucumber.lua";
    }
    lua_pushstring(L, contentPath.c_str());
    lua_setglobal(L, "contentPath");

    if (luaL_loadfile(L, script.c_str()) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK)
        return;
    // A failed load and a failed run both leave one error value on the stack; it is popped even
    // when nothing is logged, to keep the stack level.
    if (!lua_isnil(L, -1)) {
        if (const char* message = lua_tostring(L, -1))
            PellixLog("Error [%s]\n", message);
    }
    lua_pop(L, 1);
}

void TickCucumber()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // If the script never defined this global, the call on nil fails and is logged on every tick.
    lua_getglobal(L, "tick_cucumber");
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        PellixLog("CUCUMBER: %s", message ? message : "(error object is not a string)");
        lua_pop(L, 1);
    }
}
