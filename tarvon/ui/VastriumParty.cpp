// The menus' party functions: the rest that a confirmation popup's button
// asks for.

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/VastriumLibrary.h"

extern "C" {
#include <lua.h>
}

namespace {

// Vastrium_OnRest(): the party rests as the rest buttons rest it when no
// confirmation is asked for; the game decides whether and where.
int OnRest(lua_State*)
{
    if (CVasGame* game = GameGetGame())
        game->RestParty(255, 1, 0, 1, 0);
    return 0;
}

} // namespace

void uiRegisterPartyFunctions(lua_State* L)
{
    lua_pushcfunction(L, OnRest);
    lua_setglobal(L, "Vastrium_OnRest");
}
