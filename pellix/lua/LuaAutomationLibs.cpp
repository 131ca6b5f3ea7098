#include "pellix/lua/LuaAutomationLibs.h"

#include "pellix/lua/LuaState.h"

#include <lua.hpp>

// The C modules come from the system's LuaSocket and LPeg libraries, linked
// in; the scripts reach them with require.
extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_lpeg(lua_State* L);
}

namespace {

const char kStubsChunk[] =
    "io = { output = function() end }\n"
    "os = { getenv = function() return nil end }\n";

} // namespace

void OpenAutomationLibraries(lua_State* L)
{
    luaL_requiref(L, LUA_LOADLIBNAME, luaopen_package, 1);
    lua_getfield(L, -1, "preload");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, luaopen_socket_core);
        lua_setfield(L, -2, "socket.core");
        lua_pushcfunction(L, luaopen_mime_core);
        lua_setfield(L, -2, "mime.core");
        lua_pushcfunction(L, luaopen_lpeg);
        lua_setfield(L, -2, "lpeg");
    }
    lua_pop(L, 2);
    luaL_requiref(L, LUA_COLIBNAME, luaopen_coroutine, 1);
    lua_pop(L, 1);
    LuaRunChunk(L, kStubsChunk, "=stubs");
}
