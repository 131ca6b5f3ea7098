// The menus' party functions: the rest that a confirmation popup's button
// asks for, and the colour choices of the character the menus show.

#include "tarvon/creature/CGameSprite.h"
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

// Vastrium_SetHairColor(choice) and its kin: the shown character's colour
// location takes the choice's entry of its list.
template <int32_t Location>
int SetColor(lua_State* L)
{
    CVasGame* game = GameGetGame();
    if (CGameSprite* creature = game != nullptr ? game->GetShownCharacter() : nullptr)
        creature->SetColorChoice(Location, VasInt(L, 1));
    return 0;
}

struct PartyFunction {
    const char* name;
    lua_CFunction function;
};
constexpr PartyFunction kPartyFunctions[] = {
    {"Vastrium_OnRest", OnRest},
    {"Vastrium_SetHairColor", SetColor<6>},
    {"Vastrium_SetSkinColor", SetColor<3>},
    {"Vastrium_SetMajorColor", SetColor<2>},
    {"Vastrium_SetMinorColor", SetColor<1>},
};

} // namespace

void uiRegisterPartyFunctions(lua_State* L)
{
    for (const PartyFunction& entry : kPartyFunctions) {
        lua_pushcfunction(L, entry.function);
        lua_setglobal(L, entry.name);
    }
}
