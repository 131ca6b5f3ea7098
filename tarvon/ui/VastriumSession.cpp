// The menus' session functions: the details of a session of the list the
// connection screen shows, whether it asks for a password, and joining one
// (the quit is the application's own).

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/ui/VastriumLibrary.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdio>

namespace {

// Vastrium_JoinMultiplayerGame(index): the session at that index of
// mp_sessions becomes the selected one and the join starts.
int JoinMultiplayerGame(lua_State* L)
{
    CScreenConnection* connection = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenConnection : nullptr;
    if (!connection || !lua_isnumber(L, 1))
        return 0;
    const lua_Number index = lua_tonumber(L, 1);
    if (!(index >= 0 && index <= 0x7fffffff))
        return 0;
    connection->SetSelectedSession(int32_t(index));
    connection->OnJoinGameButtonClick();
    return 0;
}

// Vastrium_RequestMultiplayerGameDetails(index): that session of
// mp_sessions is selected and its provider asked for its details.
int RequestMultiplayerGameDetails(lua_State* L)
{
    if (!g_pTarvonPellix || !lua_isnumber(L, 1))
        return 0;
    const lua_Number index = lua_tonumber(L, 1);
    if (!(index >= 0 && index <= 0x7fffffff))
        return 0;
    g_pTarvonPellix->m_network.RequestSessionDetails(int(index));
    return 0;
}

// The flag of a listed session that asks for a password.
constexpr int32_t kSessionPasswordFlag = 2;

// Vastrium_GetPasswordRequired(index): passwordReq := 2 when the listed
// session asks for a password, else 0 (also for a session not listed).
int GetPasswordRequired(lua_State* L)
{
    const lua_Number index = lua_tonumber(L, 1);
    int32_t flags = 0;
    if (index >= -0x7fffffff && index <= 0x7fffffff) {
        const int top = lua_gettop(L);
        char chunk[64];
        std::snprintf(chunk, sizeof chunk, "return mp_sessions[%d]['flags']", int(index));
        if (luaL_dostring(L, chunk) == LUA_OK && lua_isnumber(L, -1))
            flags = int32_t(lua_tointeger(L, -1));
        lua_settop(L, top);
    }
    lua_pushinteger(L, flags & kSessionPasswordFlag);
    lua_setglobal(L, "passwordReq");
    return 0;
}

} // namespace

void uiRegisterSessionFunctions(lua_State* L)
{
    lua_pushcfunction(L, GetPasswordRequired);
    lua_setglobal(L, "Vastrium_GetPasswordRequired");
    lua_pushcfunction(L, RequestMultiplayerGameDetails);
    lua_setglobal(L, "Vastrium_RequestMultiplayerGameDetails");
    lua_pushcfunction(L, JoinMultiplayerGame);
    lua_setglobal(L, "Vastrium_JoinMultiplayerGame");
}
