// The journal menu's edits of the players' own notes: add one with a text,
// replace the text of one (by its reference), remove one. They act on the
// game's journal, which relays them in a session. Also the chat box's line,
// which the messenger says to the session.

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/ui/VastriumLibrary.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

CString TextArgument(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER
                           ? lua_tolstring(L, index, &length)
                           : nullptr;
    return text != nullptr ? CString(text, int(length)) : CString();
}

// Vastrium_OnAddUserEntry(text)
int OnAddUserEntry(lua_State* L)
{
    if (CVasGame* game = GameGetGame())
        game->m_journal.AddUserEntry(TextArgument(L, 1));
    return 0;
}

// Vastrium_OnEditUserEntry(strref, text)
int OnEditUserEntry(lua_State* L)
{
    if (CVasGame* game = GameGetGame(); game != nullptr && lua_isnumber(L, 1))
        game->m_journal.EditUserEntry(uint32_t(lua_tointeger(L, 1)), TextArgument(L, 2));
    return 0;
}

// Vastrium_OnRemoveUserEntry(strref): the entry goes from whichever chapter
// holds it, and from the other players' journals.
int OnRemoveUserEntry(lua_State* L)
{
    if (CVasGame* game = GameGetGame(); game != nullptr && lua_isnumber(L, 1))
        game->m_journal.RemoveEntry(uint32_t(lua_tointeger(L, 1)));
    return 0;
}

// Vastrium_SendChatMessage(line, withoutName): the chat edit box's line to
// the session, under the player's name unless the flag is set.
int SendChatMessage(lua_State* L)
{
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendChatMessage(TextArgument(L, 1), lua_toboolean(L, 2) ? 1 : 0);
    return 0;
}

} // namespace

void uiRegisterJournalFunctions(lua_State* L)
{
    static const luaL_Reg kFunctions[] = {
        {"Vastrium_OnAddUserEntry", OnAddUserEntry},
        {"Vastrium_OnEditUserEntry", OnEditUserEntry},
        {"Vastrium_OnRemoveUserEntry", OnRemoveUserEntry},
        {"Vastrium_SendChatMessage", SendChatMessage},
    };
    for (const luaL_Reg& entry : kFunctions) {
        lua_pushcfunction(L, entry.func);
        lua_setglobal(L, entry.name);
    }
}
