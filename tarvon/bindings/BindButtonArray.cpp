// The action bar as Lua sees it: the menus' action bar items send their
// clicks to it and read a button's cell, sequence, type and whether it is
// filled; the game object hands it out.

#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <tolua.h>

namespace {

// A checked button array with a button index as its one argument; the
// checks raise a Lua error, which does not return.
CVasButtonArray* CheckedBar(lua_State* L, const char* name, int* index)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CVasButtonArray", 0, &error) || !tolua_isnumber(L, 2, 0, &error) ||
        !tolua_isnoobj(L, 3, &error)) {
        BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* bar = static_cast<CVasButtonArray*>(tolua_tousertype(L, 1, nullptr));
    if (!bar)
        BindRaiseInvalidSelf(L, name);
    *index = BindToInt32(tolua_tonumber(L, 2, 0));
    return bar;
}

// buttonArray:OnLButtonPressed(index)
int OnLButtonPressed(lua_State* L)
{
    int index = 0;
    CheckedBar(L, "OnLButtonPressed", &index)->OnLButtonPressed(index);
    return 0;
}

// buttonArray:OnRButtonPressed(index)
int OnRButtonPressed(lua_State* L)
{
    int index = 0;
    CheckedBar(L, "OnRButtonPressed", &index)->OnRButtonPressed(index);
    return 0;
}

// buttonArray:GetButtonEnabled(index) -> boolean
int GetButtonEnabled(lua_State* L)
{
    int index = 0;
    tolua_pushboolean(L, CheckedBar(L, "GetButtonEnabled", &index)->GetButtonEnabled(index) ? 1 : 0);
    return 1;
}

// buttonArray:GetButtonCev(index) -> the cell's name
int GetButtonCev(lua_State* L)
{
    int index = 0;
    const CString cell = CheckedBar(L, "GetButtonCev", &index)->GetButtonCev(index);
    tolua_pushstring(L, cell.GetString());
    return 1;
}

// buttonArray:GetButtonSequence(index) -> number
int GetButtonSequence(lua_State* L)
{
    int index = 0;
    tolua_pushnumber(L, double(CheckedBar(L, "GetButtonSequence", &index)->GetButtonSequence(index)));
    return 1;
}

// buttonArray:GetButtonType(index) -> the function id in that slot
int GetButtonType(lua_State* L)
{
    int index = 0;
    tolua_pushnumber(L, double(CheckedBar(L, "GetButtonType", &index)->GetButtonType(index)));
    return 1;
}

// game:GetButtonArray() -> CVasButtonArray
int GetButtonArray(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CVasGame", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "GetButtonArray", &error);
    auto* game = static_cast<CVasGame*>(tolua_tousertype(L, 1, nullptr));
    if (!game)
        return BindRaiseInvalidSelf(L, "GetButtonArray");
    tolua_pushusertype(L, &game->m_cButtonArray, "CVasButtonArray");
    return 1;
}

} // namespace

void BindRegisterButtonArray(lua_State* L)
{
    tolua_beginmodule(L, "CVasGame");
    tolua_function(L, "GetButtonArray", GetButtonArray);
    tolua_endmodule(L);

    tolua_cclass(L, "CVasButtonArray", "CVasButtonArray", "", nullptr);
    tolua_beginmodule(L, "CVasButtonArray");
    tolua_function(L, "OnLButtonPressed", OnLButtonPressed);
    tolua_function(L, "OnRButtonPressed", OnRButtonPressed);
    tolua_function(L, "GetButtonEnabled", GetButtonEnabled);
    tolua_function(L, "GetButtonCev", GetButtonCev);
    tolua_function(L, "GetButtonSequence", GetButtonSequence);
    tolua_function(L, "GetButtonType", GetButtonType);
    tolua_endmodule(L);
}
