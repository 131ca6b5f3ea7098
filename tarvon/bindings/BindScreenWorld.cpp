// What the world screen's menus call on worldScreen: the help overlay, the
// highlight and selection buttons, dialog steps and replies, the quick-loot
// bar, the container panel, the quick save and pausing. Numbers come in as Lua numbers; a missing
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

// worldScreen:OnDialogReplyClick(reply)
int OnDialogReplyClick(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnDialogReplyClick", 1, 0, &result))
        world->OnDialogReplyClick(NumberArg(L, 2, 0));
    return result;
}

// worldScreen:GetInControlOfDialog() -> 1 when this machine runs the dialog
int GetInControlOfDialog(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "GetInControlOfDialog", 0, 0, &result);
    if (!world)
        return result;
    lua_pushinteger(L, world->GetInControlOfDialog());
    return 1;
}

// worldScreen:OnContainerButtonClick(button)
int OnContainerButtonClick(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnContainerButtonClick", 1, 0, &result))
        world->OnContainerButtonClick(NumberArg(L, 2, -1));
    return result;
}

// worldScreen:TakeAllFromContainer()
int TakeAllFromContainer(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "TakeAllFromContainer", 0, 0, &result))
        world->TakeAllFromContainer();
    return result;
}

// The scroll operations: worldScreen:On...Scroll(n) moves, and
// worldScreen:...ScrollEnabled(n) -> whether that move is allowed.
int OnContainerScroll(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnContainerScroll", 1, 0, &result))
        world->OnContainerScroll(NumberArg(L, 2, 0));
    return result;
}

int ContainerScrollEnabled(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "ContainerScrollEnabled", 1, 0, &result);
    if (!world)
        return result;
    lua_pushboolean(L, world->ContainerScrollEnabled(NumberArg(L, 2, 0)) ? 1 : 0);
    return 1;
}

int OnGroupScroll(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnGroupScroll", 1, 0, &result))
        world->OnGroupScroll(NumberArg(L, 2, 0));
    return result;
}

int GroupScrollEnabled(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "GroupScrollEnabled", 1, 0, &result);
    if (!world)
        return result;
    lua_pushboolean(L, world->GroupScrollEnabled(NumberArg(L, 2, 0)) ? 1 : 0);
    return 1;
}

int OnGroundScroll(lua_State* L)
{
    int result = 0;
    if (CScreenWorld* world = WorldSelf(L, "OnGroundScroll", 1, 0, &result))
        world->OnGroundScroll(NumberArg(L, 2, 0));
    return result;
}

int GroundScrollEnabled(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "GroundScrollEnabled", 1, 0, &result);
    if (!world)
        return result;
    lua_pushboolean(L, world->GroundScrollEnabled(NumberArg(L, 2, 0)) ? 1 : 0);
    return 1;
}

// worldScreen:GetTopContainerItem(), GetTopGroupItem(), GetTopGroundItem()
// -> the first item index each panel shows.
int GetTopContainerItem(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "GetTopContainerItem", 0, 0, &result);
    if (!world)
        return result;
    lua_pushinteger(L, world->GetTopContainerItem());
    return 1;
}

int GetTopGroupItem(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "GetTopGroupItem", 0, 0, &result);
    if (!world)
        return result;
    lua_pushinteger(L, world->GetTopGroupItem());
    return 1;
}

int GetTopGroundItem(lua_State* L)
{
    int result = 0;
    CScreenWorld* world = WorldSelf(L, "GetTopGroundItem", 0, 0, &result);
    if (!world)
        return result;
    lua_pushinteger(L, world->GetTopGroundItem());
    return 1;
}

// worldScreen:OnGroundButtonClick(slot, containerId, itemName)
int OnGroundButtonClick(lua_State* L)
{
    tolua_Error error;
    const bool fits = tolua_isusertype(L, 1, "CScreenWorld", 0, &error) && tolua_isnumber(L, 2, 0, &error)
                      && tolua_isnumber(L, 3, 0, &error) && tolua_isstring(L, 4, 0, &error)
                      && tolua_isnoobj(L, 5, &error);
    if (!fits)
        return BindRaiseArgumentError(L, "OnGroundButtonClick", &error);
    auto* world = static_cast<CScreenWorld*>(tolua_tousertype(L, 1, nullptr));
    if (!world)
        return BindRaiseInvalidSelf(L, "OnGroundButtonClick");
    world->OnGroundButtonClick(NumberArg(L, 2, -1), NumberArg(L, 3, -1), CString(tolua_tostring(L, 4, "")));
    return 0;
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
    tolua_function(L, "OnDialogReplyClick", OnDialogReplyClick);
    tolua_function(L, "GetInControlOfDialog", GetInControlOfDialog);
    tolua_function(L, "OnContainerButtonClick", OnContainerButtonClick);
    tolua_function(L, "TakeAllFromContainer", TakeAllFromContainer);
    tolua_function(L, "OnContainerScroll", OnContainerScroll);
    tolua_function(L, "ContainerScrollEnabled", ContainerScrollEnabled);
    tolua_function(L, "GetTopContainerItem", GetTopContainerItem);
    tolua_function(L, "OnGroupScroll", OnGroupScroll);
    tolua_function(L, "GroupScrollEnabled", GroupScrollEnabled);
    tolua_function(L, "GetTopGroupItem", GetTopGroupItem);
    tolua_function(L, "OnGroundButtonClick", OnGroundButtonClick);
    tolua_function(L, "OnGroundScroll", OnGroundScroll);
    tolua_function(L, "GroundScrollEnabled", GroundScrollEnabled);
    tolua_function(L, "GetTopGroundItem", GetTopGroundItem);
}
