// What the party picker's menu and the portrait bar call on worldScreen:
// the listed characters and their portraits, choosing one and sending it
// away, the done button, and swapping portraits.

#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenWorld.h"

#include <tolua.h>

namespace {

// Shared entry check for the functions below. Position 1 must be the screen, the next positions
// must be numbers and nothing may follow: with numbers = 2, positions 2 and 3 are tested and
// position 4 must be empty. On success it returns the screen and leaves *result at 0; otherwise it
// returns null, and *result holds what the caller must return to Lua.
CScreenWorld* PickSelf(lua_State* L, const char* name, int numbers, int* result)
{
    // Filled in by a check that fails, and read only in that case.
    tolua_Error error;
    *result = 0;
    bool fits = tolua_isusertype(L, 1, "CScreenWorld", 0, &error);
    // Stops at the first argument that does not fit, so error still describes that one when it is
    // reported.
    for (int i = 0; fits && i < numbers; ++i)
        fits = tolua_isnumber(L, 2 + i, 0, &error);
    fits = fits && tolua_isnoobj(L, 2 + numbers, &error);
    if (!fits) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* world = static_cast<CScreenWorld*>(tolua_tousertype(L, 1, nullptr));
    // The type test looks at the Lua value; the pointer taken from it can still be null, which is
    // reported as a different error.
    if (!world)
        *result = BindRaiseInvalidSelf(L, name);
    return world;
}

// Reads a number that PickSelf has already checked. The default of -1 applies when the stack is
// shorter than the position, which that check rules out.
int32_t Index(lua_State* L, int at)
{
    return BindToInt32(tolua_tonumber(L, at, -1));
}

// worldScreen:GetPickPartyCharacterId(index) -> object id or -1
int GetPickPartyCharacterId(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = PickSelf(L, "GetPickPartyCharacterId", 1, &result);
    if (!world)
        return result;
    // One value is pushed and 1 returned, because Lua takes the return value as the count of
    // results.
    lua_pushinteger(L, world->GetPickPartyCharacterId(Index(L, 2)));
    return 1;
}

// worldScreen:GetPickPartyPortrait(index) -> small portrait name or ""
int GetPickPartyPortrait(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = PickSelf(L, "GetPickPartyPortrait", 1, &result);
    if (!world)
        return result;
    // Lua makes its own copy of the string during this call, so the buffer behind GetString need
    // not outlive the statement.
    lua_pushstring(L, world->GetPickPartyPortrait(Index(L, 2)).GetString());
    return 1;
}

// worldScreen:GetPickPartyRemoveCharacterId() -> the chosen id or -1
int GetPickPartyRemoveCharacterId(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = PickSelf(L, "GetPickPartyRemoveCharacterId", 0, &result);
    if (!world)
        return result;
    // Reads the field itself, whereas the row of the same name in kScreenWorldRows calls the
    // member function.
    lua_pushinteger(L, world->m_nPickChosen);
    return 1;
}

// worldScreen:OnPickPartyPortraitButtonClick(index)
int OnPickPartyPortraitButtonClick(lua_State* L)
{
    int result = 0;
    // A non-null screen means result is still 0, so the shared return below reports no values
    // after the click and the error's value otherwise.
    if (CScreenWorld* world = PickSelf(L, "OnPickPartyPortraitButtonClick", 1, &result))
        world->OnPickPartyPortraitButtonClick(Index(L, 2));
    return result;
}

// worldScreen:IsPickPartyRemoveButtonClickable() -> bool
int IsPickPartyRemoveButtonClickable(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = PickSelf(L, "IsPickPartyRemoveButtonClickable", 0, &result);
    if (!world)
        return result;
    lua_pushboolean(L, world->IsPickPartyRemoveButtonClickable() ? 1 : 0);
    return 1;
}

// worldScreen:RemoveCharacterFromParty()
int RemoveCharacterFromParty(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = PickSelf(L, "RemoveCharacterFromParty", 0, &result))
        world->RemoveCharacterFromParty();
    return result;
}

// worldScreen:IsPickPartyDoneButtonClickable() -> bool
int IsPickPartyDoneButtonClickable(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = PickSelf(L, "IsPickPartyDoneButtonClickable", 0, &result);
    if (!world)
        return result;
    lua_pushboolean(L, world->IsPickPartyDoneButtonClickable() ? 1 : 0);
    return 1;
}

// worldScreen:OnPickPartyDoneButtonClick()
int OnPickPartyDoneButtonClick(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = PickSelf(L, "OnPickPartyDoneButtonClick", 0, &result))
        world->OnPickPartyDoneButtonClick();
    return result;
}

// worldScreen:SwapPortraits(first, second)
int SwapPortraits(lua_State* L)
{
    int result = 0;
    // The count of 2 must agree with the positions 2 and 3 read in the next line.
    if (CScreenWorld* world = PickSelf(L, "SwapPortraits", 2, &result))
        world->SwapPortraits(Index(L, 2), Index(L, 3));
    return result;
}

} // namespace

// Each tolua_function call writes into the table on top of the Lua stack, so the caller must have
// the class's table open there. Registering a name that the table already holds replaces the
// earlier entry.
void BindRegisterPickPartyOperations(lua_State* L)
{
    tolua_function(L, "GetPickPartyCharacterId", GetPickPartyCharacterId);
    tolua_function(L, "GetPickPartyPortrait", GetPickPartyPortrait);
    tolua_function(L, "GetPickPartyRemoveCharacterId", GetPickPartyRemoveCharacterId);
    tolua_function(L, "OnPickPartyPortraitButtonClick", OnPickPartyPortraitButtonClick);
    tolua_function(L, "IsPickPartyRemoveButtonClickable", IsPickPartyRemoveButtonClickable);
    tolua_function(L, "RemoveCharacterFromParty", RemoveCharacterFromParty);
    tolua_function(L, "IsPickPartyDoneButtonClickable", IsPickPartyDoneButtonClickable);
    tolua_function(L, "OnPickPartyDoneButtonClick", OnPickPartyDoneButtonClick);
    tolua_function(L, "SwapPortraits", SwapPortraits);
}
