// Presses on lists (the row and cell under a point, from the row heights
// the list drawing records) and on scroll bars.

#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuList.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuLua.h"

#include <lua.hpp>

#include <cstdio>

namespace {

constexpr int kBarWidth = 16;
constexpr float kArrowStep = 60.0f;

enum BarPart { BAR_NONE, BAR_UP, BAR_DOWN, BAR_THUMB };

BarPart PartAt(const MenuItem* item, const MenuRect& origin, int x, int y)
{
    // A bar whose content fits its area takes no presses.
    if (!item->scrollbar || item->height >= item->contentExtent)
        return BAR_NONE;
    const MenuScrollBarGeometry bar = uiScrollBarGeometry(item, uiItemRect(item, origin));
    if (bar.upArrow.Contains(x, y))
        return BAR_UP;
    if (bar.downArrow.Contains(x, y))
        return BAR_DOWN;
    if (bar.thumb.Contains(x, y))
        return BAR_THUMB;
    // The bare trough is no part either, so a press there is not taken by the scroll bar.
    return BAR_NONE;
}

// Pushes the list's row table; false (nothing pushed) when it is missing.
bool PushRowTable(lua_State* L, const MenuItem* list)
{
    // On success the table stays on the stack and the caller has to pop it.
    uiGetGlobal(L, uiListTableName(list).c_str());
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

} // namespace

// Must match the name under which the list drawing stores its row sizes, or no row is ever found
// under a point.
std::string uiListTableName(const MenuItem* list)
{
    char name[64];
    snprintf(name, sizeof name, "list%p", static_cast<const void*>(&list->table));
    return name;
}

bool uiScrollBarHit(const MenuItem* item, const MenuRect& origin, int x, int y)
{
    return PartAt(item, origin, x, y) != BAR_NONE;
}

bool uiScrollBarPress(MenuItem* item, const MenuRect& origin, int x, int y)
{
    MenuInputState& in = uiInput();
    BarPart part = PartAt(item, origin, x, y);
    if (part == BAR_NONE)
        return false;
    uiCaptureItem(item, item->menu, nullptr);
    if (part == BAR_THUMB) {
        // Dragging needs its starting point: the scroll position and the pointer's y at the press.
        in.capturePos[0] = item->scrollPosition;
        in.capturePos[1] = y;
        in.captureHandler = &uiScrollThumbHandler;
        return true;
    }
    // The first step of 60 pixels happens at once. The direction stays set, and uiDrawScrollBar
    // scrolls further on each draw while it is not 0.
    item->arrowScrollDirection = part == BAR_UP ? 1 : -1;
    uiScrollItem(item, item->arrowScrollDirection * kArrowStep);
    in.captureHandler = &uiScrollArrowHandler;
    return true;
}

// Gives the 1-based row, or -1 for a point before the first row, past the last one, or when no
// sizes are recorded.
int uiListRowAtPoint(MenuItem* list, int x, int y, const MenuRect& origin)
{
    lua_State* L = PellixGetLua();
    if (!L || !list)
        return -1;
    int scroll = list->scrollPosition;
    int step = list->clunkyScrollStep;
    if (step != 0 && scroll != list->height - list->contentExtent)
        scroll = step * (scroll / step);
    // Distance into the content, sideways for lists with rowWidth: y 150, scroll -40, list y 20
    // and origin 10 give 160.
    int distance = list->rowWidth ? x - scroll - list->x - origin.left : y - scroll - list->y - origin.top;
    if (distance < 0 || !PushRowTable(L, list))
        return -1;
    int row = -1, sum = 0;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // The first row whose running sum passes the distance wins: heights of 30 and a distance
        // of 65 give row 3. The walk still goes to its end, where lua_next drops the last key and
        // only the table is left to pop.
        sum += int(lua_tonumber(L, -1));
        if (distance < sum && row < 0)
            row = int(lua_tonumber(L, -2));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return row;
}

// Publishes the pressed column as cellNumber, 0 for none, then selects the row. Returns the row,
// or 0 when the point hits none.
int uiListPress(MenuItem* list, const MenuRect& origin, const SDL_Event* e)
{
    lua_State* L = PellixGetLua();
    int x = 0, y = 0;
    uiGetEventPosition(e, &x, &y);
    int row = uiListRowAtPoint(list, x, y, origin);
    uiSetGlobalInt("cellNumber", 0);
    if (list->columns) {
        int listWidth = list->width - (list->scrollbar ? kBarWidth : 0);
        int left = origin.left + list->x;
        // Side by side rows shift the cell's left edge: row 3 with rowWidth 100 and scroll -50
        // starts 150 to the right of the list.
        if (list->rowWidth)
            left += list->scrollPosition + list->rowWidth * (row > 0 ? row - 1 : 0);
        int number = 0;
        for (MenuColumn* column = list->columns; column; column = column->next) {
            if (!column->items)
                continue;
            ++number;
            int width = list->rowWidth ? list->rowWidth : uiVariantInt(column->width) * listWidth / 100;
            if (x >= left && x < left + width) {
                uiSetGlobalInt("cellNumber", number);
                break;
            }
            left += width;
        }
    }
    int result = 0;
    if (L && row > 0 && PushRowTable(L, list)) {
        lua_rawgeti(L, -1, row);
        if (!lua_isnil(L, -1)) {
            list->selectedRow = row;
            result = row;
        }
        lua_pop(L, 2);
    }
    // The variable is set to 0 on a miss too, so the next draw, which reads selectedRow from it,
    // clears the selection.
    if (list->var)
        uiSetGlobalInt(list->var, result);
    return result;
}
