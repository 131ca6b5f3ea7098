// Vastrium_LuaConsoleInput: the cheat console's line, run as Lua on the
// console object C, or said to the session when it starts with the chat
// prefix.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CString.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <lauxlib.h>
#include <lua.h>

#include <cstring>

namespace {

// The talk-table text that marks a console line as chat.
constexpr uint32_t kConsoleChatPrefix = 0xF000E6;
const char kConsoleNotConnected[] = "You are not connected to multiplayer.";

void ConsoleShow(CScreenWorld* world, const CString& text)
{
    if (world)
        world->DisplayText(CString(), text);
}

void ConsoleSay(CScreenWorld* world, const CString& line)
{
    CGameMessenger* messenger = GameGetMessenger();
    if (GameInSession() && messenger)
        messenger->SendChatMessage(line, 0);
    else
        ConsoleShow(world, CString(kConsoleNotConnected));
}

int LuaConsoleInput(lua_State* L)
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world)
        world->CloseCheatConsole();
    lua_getglobal(L, "luaEdit");
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    CString line(text ? text : "", text ? int(length) : 0);
    lua_pop(L, 1);

    // An empty prefix would make every line chat: only a real one counts.
    const CString prefix = GameFetchText(kConsoleChatPrefix);
    if (!prefix.IsEmpty() && line.GetLength() >= prefix.GetLength() &&
        std::memcmp(line.GetString(), prefix.GetString(), size_t(prefix.GetLength())) == 0) {
        ConsoleSay(world, line.Mid(prefix.GetLength()));
        return 0;
    }
    const int colon = line.Find(':');
    if (colon > 0) {
        const CNetwork* network = g_pTarvonPellix ? &g_pTarvonPellix->m_network : nullptr;
        if (network && network->FindPlayerIdByName(line.Left(colon), false) != 0)
            ConsoleSay(world, line);
    }
    ConsoleShow(world, line);
    // Calls written on the console's class reach the console object.
    line.Replace("CLUAConsole:", "C:");
    const int top = lua_gettop(L);
    if (luaL_loadbufferx(L, line.GetString(), size_t(line.GetLength()), "console", "t") == LUA_OK &&
        lua_pcall(L, 0, LUA_MULTRET, 0) == LUA_OK) {
        lua_pushstring(L, "");
        lua_setglobal(L, "luaEdit");
    } else {
        const char* message = lua_tostring(L, -1);
        ConsoleShow(world, CString(message ? message : "(no message)"));
    }
    lua_settop(L, top);
    return 0;
}

} // namespace

void uiRegisterConsoleFunctions(lua_State* L)
{
    lua_pushcfunction(L, LuaConsoleInput);
    lua_setglobal(L, "Vastrium_LuaConsoleInput");
}
