// What the world screen's menus call on worldScreen: the help overlay, the
// highlight and selection buttons, dialog steps, the quick-loot bar, the
// quick save and pausing. Numbers come in as Lua numbers; a missing
// optional number takes the menus' usual value.

#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenWorld.h"

#include <tolua.h>

namespace {

// The world screen as self, then `numbers` numbers of which the last
// `optional` may be left out.
CScreenWorld* WorldSelf(lua_State* L, const char* name, int numbers, int optional, int* result)
{
    tolua_Error error;
    *result = 0;
    bool fits = tolua_isusertype(L, 1, "CScreenWorld", 0, &error);
    for (int i = 0; fits && i < numbers; ++i)
        fits = tolua_isnumber(L, 2 + i, i >= numbers - optional ? 1 : 0, &error);
    fits = fits && tolua_isnoobj(L, 2 + numbers, &error);
    if (!fits) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* world = static_cast<CScreenWorld*>(tolua_tousertype(L, 1, nullptr));
    if (!world)
        *result = BindRaiseInvalidSelf(L, name);
    return world;
}

int32_t NumberArg(lua_State* L, int index, int32_t fallback)
{
    return BindToInt32(tolua_tonumber(L, index, fallback));
}

// worldScreen:OnHelpButtonClick()
int OnHelpButtonClick(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnHelpButtonClick", 0, 0, &result))
        world->OnHelpButtonClick();
    return result;
}

// worldScreen:SetHighlightEnabled(on)
int SetHighlightEnabled(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "SetHighlightEnabled", 1, 0, &result))
        world->SetHighlightEnabled(NumberArg(L, 2, 0));
    return result;
}

// worldScreen:StepDialog()
int StepDialog(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "StepDialog", 0, 0, &result))
        world->StepDialog();
    return result;
}

// worldScreen:StartGroundItems()
int StartGroundItems(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "StartGroundItems", 0, 0, &result))
        world->StartGroundItems();
    return result;
}

// worldScreen:StopGroundItems()
int StopGroundItems(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "StopGroundItems", 0, 0, &result))
        world->StopGroundItems();
    return result;
}

// worldScreen:OnQuickSaveButtonClick([exportFlag])
int OnQuickSaveButtonClick(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnQuickSaveButtonClick", 1, 1, &result))
        world->OnQuickSaveButtonClick(NumberArg(L, 2, 0) & 0xFF);
    return result;
}

// worldScreen:OnSelectionButtonClick()
int OnSelectionButtonClick(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnSelectionButtonClick", 0, 0, &result))
        world->OnSelectionButtonClick();
    return result;
}

// worldScreen:TogglePauseGame([byPlayer, propagate, playerId, feedback,
// hostOnly]) -> 1 handled, 0 refused. Left out, it is a player's local
// request with feedback.
int TogglePauseGame(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "TogglePauseGame", 5, 5, &result);
    if (!world)
        return result;
    const int32_t handled = world->TogglePauseGame(NumberArg(L, 2, 1), NumberArg(L, 3, 1), NumberArg(L, 4, 0),
                                                   NumberArg(L, 5, 1), NumberArg(L, 6, 0));
    lua_pushinteger(L, handled);
    return 1;
}

// worldScreen:GetCurrentTimeString() -> the game time as the menus show it
int GetCurrentTimeString(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "GetCurrentTimeString", 0, 0, &result);
    if (!world)
        return result;
    const CString text = world->GetCurrentTimeString();
    lua_pushstring(L, text.GetString());
    return 1;
}

// worldScreen:DrawFrameTimes() -> the frame-time bars at the screen's
// bottom-left corner
int DrawFrameTimes(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "DrawFrameTimes", 0, 0, &result))
        world->DrawFrameTimes(CRect());
    return result;
}

} // namespace

void BindRegisterWorldScreenOperations(lua_State* L)
{
    tolua_function(L, "OnHelpButtonClick", OnHelpButtonClick);
    tolua_function(L, "SetHighlightEnabled", SetHighlightEnabled);
    tolua_function(L, "StepDialog", StepDialog);
    tolua_function(L, "StartGroundItems", StartGroundItems);
    tolua_function(L, "StopGroundItems", StopGroundItems);
    tolua_function(L, "OnQuickSaveButtonClick", OnQuickSaveButtonClick);
    tolua_function(L, "OnSelectionButtonClick", OnSelectionButtonClick);
    tolua_function(L, "TogglePauseGame", TogglePauseGame);
    tolua_function(L, "GetCurrentTimeString", GetCurrentTimeString);
    tolua_function(L, "DrawFrameTimes", DrawFrameTimes);
}
