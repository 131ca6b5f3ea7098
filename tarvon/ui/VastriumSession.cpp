// The menus' session functions: the details of a session of the list the
// connection screen shows, and joining one.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/ui/VastriumLibrary.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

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

} // namespace

void uiRegisterSessionFunctions(lua_State* L)
{
    lua_pushcfunction(L, RequestMultiplayerGameDetails);
    lua_setglobal(L, "Vastrium_RequestMultiplayerGameDetails");
    lua_pushcfunction(L, JoinMultiplayerGame);
    lua_setglobal(L, "Vastrium_JoinMultiplayerGame");
}
