// The library's menu and item functions: the stack, background and overlay,
// offsets and areas, lists, template instances, captures, highlight
// colours and the movies of movie items.

#include "pellix/lua/PellixLua.h"
#include "pellix/resman/CRes.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTransition.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The movie started for each item, at most one per item. PlayMovie adds entries, and StopItemMovie
// drops the resource and removes the entry; the key is the item's address, not its name.
std::map<const MenuItem*, CRes*> g_movies;

// Called after a menu is pushed or removed, and does nothing unless the world screen is active.
void ReapplyWorldView()
{
    if (uiHooks().worldScreenActive())
        uiHooks().reapplyWorldView();
}

// A field argument: nil keeps the field, a missing argument sets 0, any
// other value sets the value read as a number.
void SetField(lua_State* L, int index, int* field)
{
    if (lua_type(L, index) == LUA_TNIL)
        return;
    *field = VasInt(L, index);
}

// Null both for a missing or non-text name and for a name no item has; callers check once for
// either case.
MenuItem* ItemArg(lua_State* L, int index)
{
    const char* name = VasText(L, index);
    return name ? uiFindItem(name) : nullptr;
}

int PushMenu(lua_State* L)
{
    // Omitted second and third arguments read as 0. An unknown menu leaves the stack and the world
    // view untouched.
    MenuRecord* menu = uiFindMenu(VasText(L, 1), VasInt(L, 2), VasInt(L, 3));
    if (!menu)
        return 0;
    uiPushMenuRecord(menu);
    ReapplyWorldView();
    return 0;
}

int PopMenu(lua_State* L)
{
    // Decided by the argument count, not its value: a nil passed explicitly still counts as a
    // name, while a call without arguments removes the top menu.
    bool named = lua_gettop(L) >= 1;
    MenuRecord* menu = nullptr;
    if (named) {
        const char* name = VasText(L, 1);
        if (!uiIsMenuOnStack(name))
            return 0;
        menu = uiFindMenu(name, VasInt(L, 2), VasInt(L, 3));
    } else {
        menu = uiGetStackMenu(uiGetStackTop());
    }
    // Input handling is told while the menu is still on the stack, before either removal below.
    uiInputMenuLeaving(menu);
    if (named && !menu)
        return 0;
    // Clears the hover count and its shown flag, so hover state gathered over the leaving menu
    // does not carry over to the one beneath.
    uiDrawState().hover.frames = 0;
    uiDrawState().hover.shown = false;
    if (named)
        uiStackRemove(menu);
    else
        uiStackPop();
    ReapplyWorldView();
    return 0;
}

int TransitionMenu(lua_State* L)
{
    const char* name = VasText(L, 1);
    std::string copy = name ? name : "";
    // A missing name is passed on as null, not as the empty text held in the copy.
    uiStartTransition(name ? copy.c_str() : nullptr, VasInt(L, 2), VasInt(L, 3));
    return 0;
}

int SetBackground(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        uiClearBackgroundMenu();
    else
        uiSetBackgroundMenu(VasText(L, 1));
    return 0;
}

int SetOverlay(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        uiClearOverlayMenu();
    else
        uiSetOverlayMenu(VasText(L, 1));
    return 0;
}

int GetTransitionInProgress(lua_State* L)
{
    lua_pushboolean(L, uiIsTransitionRunning());
    return 1;
}

// Answers 1 or nil rather than 1 or 0, because 0 counts as true in a Lua condition.
int IsMenuOnStack(lua_State* L)
{
    if (uiIsMenuOnStack(VasText(L, 1)))
        lua_pushinteger(L, 1);
    else
        lua_pushnil(L);
    return 1;
}

int GetCurrentScreenName(lua_State* L)
{
    // The depth is tested first so that the top is not looked up on an empty stack. An empty stack
    // and a menu without a name both give the empty string.
    MenuRecord* top = uiGetStackDepth() > 0 ? uiGetStackMenu(uiGetStackTop()) : nullptr;
    lua_pushstring(L, top && top->name ? top->name : "");
    return 1;
}

// An unknown menu returns no values at all, so the script reads nil for both offsets instead of
// zeros.
int GetOffset(lua_State* L)
{
    MenuRecord* menu = uiFindMenu(VasText(L, 1), 0, 0);
    if (!menu)
        return 0;
    lua_pushinteger(L, menu->offsetX);
    lua_pushinteger(L, menu->offsetY);
    return 2;
}

int SetOffset(lua_State* L)
{
    MenuRecord* menu = uiFindMenu(VasText(L, 1), 0, 0);
    if (!menu)
        return 0;
    // A script can move one axis alone by passing nil for the other; leaving out the last argument
    // sets the vertical offset to 0.
    SetField(L, 2, &menu->offsetX);
    SetField(L, 3, &menu->offsetY);
    return 0;
}

int GetMenuArea(lua_State* L)
{
    MenuRecord* menu = uiFindMenu(VasText(L, 1), 0, 0);
    if (!menu)
        return 0;
    lua_pushinteger(L, menu->offsetX);
    lua_pushinteger(L, menu->offsetY);
    lua_pushinteger(L, menu->width);
    lua_pushinteger(L, menu->height);
    return 4;
}

// Gives the pointer relative to the top menu, taken as centred on the virtual screen. On a screen
// 1024 wide with a menu 800 wide the left margin is 112, so a pointer at x 300 reads as 188. With
// no menu on the stack nothing is returned.
int GetMousePosition(lua_State* L)
{
    if (uiGetStackDepth() == 0)
        return 0;
    MenuRecord* top = uiGetStackMenu(uiGetStackTop());
    int x = 0, y = 0, width = 0, height = 0;
    uiInputHooks().lastPointer(&x, &y);
    uiHooks().virtualScreenSize(&width, &height);
    lua_pushinteger(L, x - (width - top->width) / 2);
    lua_pushinteger(L, y - (height - top->height) / 2);
    return 2;
}

// An unknown item gives a null light userdata, not nil, and Lua treats that as true. IsItemEnabled
// takes this value and answers false for the null one.
int FindUIItemByName(lua_State* L)
{
    lua_pushlightuserdata(L, ItemArg(L, 1));
    return 1;
}

int GetArea(lua_State* L)
{
    MenuItem* item = ItemArg(L, 1);
    if (!item)
        return 0;
    lua_pushinteger(L, item->x);
    lua_pushinteger(L, item->y);
    lua_pushinteger(L, item->width);
    lua_pushinteger(L, item->height);
    return 4;
}

int SetArea(lua_State* L)
{
    MenuItem* item = ItemArg(L, 1);
    if (!item)
        return 0;
    // SetArea(name, nil, 40) keeps x, sets y to 40, and sets width and height to 0 because those
    // arguments are missing rather than nil.
    SetField(L, 2, &item->x);
    SetField(L, 3, &item->y);
    SetField(L, 4, &item->width);
    SetField(L, 5, &item->height);
    return 0;
}

int IsItemEnabled(lua_State* L)
{
    // Takes the pointer from FindUIItemByName, not a name; any other type answers false. The
    // pointer is cast without a lookup, so it must be that of an existing item.
    auto* item = lua_type(L, 1) == LUA_TLIGHTUSERDATA ? static_cast<MenuItem*>(lua_touserdata(L, 1)) : nullptr;
    lua_pushboolean(L, item && uiVariantInt(item->clickable) != 0);
    return 1;
}

int ScaleToText(lua_State* L)
{
    // Measures at the item's current width, so a script that changes the width has to do so before
    // this call.
    if (MenuItem* item = ItemArg(L, 1))
        item->height = uiVastriumHooks().measureItemText(item, item->width);
    return 0;
}

int SetScrollTop(lua_State* L)
{
    MenuItem* item = ItemArg(L, 1);
    if (!item)
        return 0;
    int top = VasInt(L, 2);
    // The scroll position is the negated top. If the content would end above the item's lower
    // edge, it is set so that both ends meet: with height 100, content 250 and top 200, the
    // position becomes -150 instead of -200.
    item->scrollPosition = -top;
    if (item->contentExtent < top + item->height)
        item->scrollPosition = item->height - item->contentExtent;
    return 0;
}


// Adds up the row heights by running the list's table function and visiting each row as if it were
// being drawn. The sum is 0 for an unset table function, a failed call, or a result that is not a
// table.
int GetListHeight(lua_State* L)
{
    MenuItem* list = ItemArg(L, 1);
    if (!list)
        return 0;
    int sum = 0;
    if (list->table != 0) {
        // Pushes the stored function for the protected call below, which takes no arguments and
        // leaves one result.
        lua_rawgeti(L, LUA_REGISTRYINDEX, list->table);
    }
    if (list->table != 0 && uiProtectedCall(L, 0, 1)) {
        if (lua_istable(L, -1)) {
            int count = 0;
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                // Sets a copy of the key as the global, because lua_next needs the original key
                // left on the stack to find the next row.
                lua_pushvalue(L, -2);
                uiSetGlobal(L, "rowNumber");
                ++count;
                lua_pushinteger(L, count);
                uiSetGlobal(L, "rowSelected");
                // The current row and both globals are set before measuring, since a cell's text,
                // and with it a dynamic height, can depend on the row.
                list->currentRow = count;
                sum += uiListRowHeight(list);
                // Removes the row value only; the key stays for lua_next.
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pushinteger(L, sum);
    return 1;
}

int GetContentHeight(lua_State* L)
{
    const char* font = VasText(L, 1);
    int width = VasInt(L, 2);
    const char* text = VasText(L, 3);
    int size = VasInt(L, 4), layout = VasInt(L, 5);
    // A missing font answers -1, the same as one that fails to load, while missing text is
    // measured as empty text.
    int height = font ? uiVastriumHooks().measureFontText(font, width, text ? text : "", size, layout) : -1;
    lua_pushinteger(L, height);
    return 1;
}

int TextEditHasFocus(lua_State* L)
{
    lua_pushinteger(L, uiIsEditFocused() ? 1 : 0);
    return 1;
}

int FocusTextEdit(lua_State* L)
{
    const char* name = VasText(L, 1);
    std::string copy = name ? name : "";
    uiFocusTextEdit(name ? copy.c_str() : nullptr);
    return 0;
}

// Arguments are counted from the last one, with the template name eighth from the end, so a call
// with fewer than eight does nothing. All of them are read before the global is pushed, because
// the push would shift the count.
int InstanceAnimation(lua_State* L)
{
    int row = VasIntFromTop(L, 1);
    const char* listName = VasTextFromTop(L, 2);
    int height = VasIntFromTop(L, 3), width = VasIntFromTop(L, 4);
    int y = VasIntFromTop(L, 5), x = VasIntFromTop(L, 6);
    const char* templateName = VasTextFromTop(L, 8);
    if (!templateName)
        return 0;
    // The instance's id comes from this global, not from an argument; DestroyAnimation needs the
    // same id to remove the instance.
    uiGetGlobal(L, "currentAnimationID");
    int id = VasInt(L, -1);
    lua_pop(L, 1);
    int px = x, py = y;
    // Without a list, or with an unknown one, x and y are used as given.
    if (MenuItem* list = listName ? uiFindItem(listName) : nullptr) {
        // Row -1 stands for the list's selected row.
        if (row == -1)
            row = list->selectedRow;
        if (list->rowHeight) {
            px = x + list->x;
            // Rows count from 1, and y serves both as first offset and as gap between rows. With y
            // 2, height 20, row 3, list at 100 and scroll -22: 2 + 2 * 22 + 100 - 22 = 124.
            py = y + (row - 1) * (height + y) + list->y + list->scrollPosition;
        } else if (list->rowWidth) {
            px = x + (row - 1) * (height + x) + list->x + list->scrollPosition;
            py = y + list->y;
        } else {
            px = x + list->x;
            py = y + list->y;
        }
    }
    std::string copy = templateName;
    uiMakeItemInstance(copy.c_str(), px, py, id, width, height);
    return 0;
}

int DestroyAnimation(lua_State* L)
{
    int id = VasIntFromTop(L, 1);
    if (const char* templateName = VasTextFromTop(L, 2)) {
        std::string copy = templateName;
        uiDestroyItemInstance(copy.c_str(), id);
    }
    return 0;
}

// Takes twelve numbers, four per colour, the first of each four in the low byte: 255, 128, 0, 0
// packs to 0x80FF. Missing numbers count as 0. The parts are added without masking, so each must
// lie within 0 to 255 or it spills into its neighbours.
int SetHighlightColors(lua_State* L)
{
    uint32_t packed[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            packed[c] += uint32_t(VasInt(L, 1 + c * 4 + k)) << (8 * k);
    uiSetHighlightColors(packed[0], packed[1], packed[2]);
    return 0;
}

int StartItemCapture(lua_State* L)
{
    MenuItem* item = ItemArg(L, 1);
    if (!item || !item->menu)
        return 0;
    // There is no real click behind this call, so the press is made at the top left of the menu's
    // placement with a zeroed event.
    MenuRect origin = uiMenuPlacement(item->menu);
    SDL_Event empty;
    memset(&empty, 0, sizeof empty);
    uiPressItem(item, origin, origin.left, origin.top, &empty);
    // Pressing does not capture every item; the capturing menu is recorded only when something was
    // captured.
    if (uiDrawState().capturedItem)
        uiInput().captureMenu = item->menu;
    return 0;
}

int StopItemCapture(lua_State*)
{
    uiInput().hoverItem = nullptr; // forgotten: its exit action does not run
    uiResetInputState();
    return 0;
}

void StopItemMovie(MenuItem* item)
{
    auto it = g_movies.find(item);
    if (it == g_movies.end())
        return;
    // Dropped before the erase, which invalidates the iterator that holds the movie.
    uiVastriumHooks().dropMovie(it->second);
    g_movies.erase(it);
}

int PlayMovie(lua_State* L)
{
    const char* movieName = VasText(L, 1);
    const char* itemName = VasText(L, 2);
    if (!movieName || !itemName)
        return 0;
    // Movie and item are both looked up before the old movie is stopped, so a wrong name leaves
    // the running one alone.
    CRes* movie = uiVastriumHooks().findMovie(movieName);
    MenuItem* item = uiFindItem(itemName);
    if (!movie || !item)
        return 0;
    // The old movie has to go first: overwriting its map entry would lose the pointer needed to
    // drop it.
    StopItemMovie(item);
    uiVastriumHooks().startMovie(movie, uiVariantInt(item->useAlpha), item->loop != 0);
    g_movies[item] = movie;
    return 0;
}

int StopMovie(lua_State* L)
{
    if (MenuItem* item = ItemArg(L, 1))
        StopItemMovie(item);
    return 0;
}

int GetCurrentMovie(lua_State* L)
{
    const char* name = uiVastriumHooks().activeMovieName();
    // A null name and an empty one both answer nil.
    if (name && *name)
        lua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

// Names are without the "Vastrium_" prefix, which uiRegisterLuaFunctions adds. A name also present
// in the general table would never reach the function given here.
const VasEntry kMenus[] = {
    {"PopMenu", &PopMenu},
    {"PushMenu", &PushMenu},
    {"TransitionMenu", &TransitionMenu},
    {"SetBackground", &SetBackground},
    {"SetOverlay", &SetOverlay},
    {"PlayMovie", &PlayMovie},
    {"StopMovie", &StopMovie},
    {"FocusTextEdit", &FocusTextEdit},
    {"GetArea", &GetArea},
    {"SetArea", &SetArea},
    {"GetOffset", &GetOffset},
    {"SetOffset", &SetOffset},
    {"FindUIItemByName", &FindUIItemByName},
    {"ScaleToText", &ScaleToText},
    {"SetScrollTop", &SetScrollTop},
    {"GetMenuArea", &GetMenuArea},
    {"GetListHeight", &GetListHeight},
    {"GetMousePosition", &GetMousePosition},
    {"IsMenuOnStack", &IsMenuOnStack},
    {"TextEditHasFocus", &TextEditHasFocus},
    {"InstanceAnimation", &InstanceAnimation},
    {"DestroyAnimation", &DestroyAnimation},
    {"SetHighlightColors", &SetHighlightColors},
    {"GetContentHeight", &GetContentHeight},
    {"StartItemCapture", &StartItemCapture},
    {"StopItemCapture", &StopItemCapture},
    {"GetTransitionInProgress", &GetTransitionInProgress},
    {"GetCurrentScreenName", &GetCurrentScreenName},
    {"IsItemEnabled", &IsItemEnabled},
    {"GetCurrentMovie", &GetCurrentMovie},
};

} // namespace

const VasEntry* VasMenuFunctions(size_t* count)
{
    *count = sizeof kMenus / sizeof kMenus[0];
    return kMenus;
}

CRes* uiGetItemMovie(const MenuItem* item)
{
    auto it = g_movies.find(item);
    return it == g_movies.end() ? nullptr : it->second;
}

uint32_t uiGetHighlightColor(int index)
{
    // An index outside 0 to 2 gives 0 instead of reading past the three colours.
    return index >= 0 && index < 3 ? uiDrawState().highlightColors[index] : 0;
}

// With dynamic rows this measures whichever row is current, so the caller sets the row first, as
// GetListHeight does. A dynamic list without cells gives -1.
int uiListRowHeight(MenuItem* list)
{
    if (!list->dynamicRowHeight)
        return list->rowHeight;
    int tallest = -1;
    for (MenuColumn* column = list->columns; column; column = column->next)
        for (MenuItem* cell = column->items; cell; cell = cell->next) {
            int width = cell->width;
            // A cell width of -1 fills the column, whose width is a percentage of the list's: list
            // 401, column 50 and cell x 10 give 400 * 50 / 100 - 10 = 190.
            if (width == -1)
                width = (list->width - 1) * uiVariantInt(column->width) / 100 - cell->x;
            tallest = std::max(tallest, uiVastriumHooks().measureItemText(cell, width));
        }
    return tallest;
}
