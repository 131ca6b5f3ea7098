/*
 * Finds the virtual-screen point a click must hit, from a reply number or from cell text. Both
 * finders take a menu's origin, visit its lists with ForEachList and let WalkRows run each list's
 * Lua rows function, while a callback inspects every row box until it returns true. The walk
 * writes selectedRow and currentRow in the lists and the Lua globals rowNumber and rowSelected, so
 * a search changes state. Cell texts must be read inside the callback, while those globals
 * describe that row.
 */
#include "tarvon/ui/VastriumAutomationRows.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumAutomation.h"

#include <lua.hpp>

#include <functional>
#include <string>
#include <strings.h>

namespace {

// A row's place in virtual coordinates. It has no width, because ColumnAt derives widths from the
// list and its columns.
struct RowBox {
    int left = 0;
    int top = 0;
    int height = 0;
};

// One column's rectangle in a row: its left edge and width.
struct ColumnSpan {
    int left = 0;
    int width = 0;
};

// A fixed rowWidth applies to each column as it is; otherwise the column's width is a percentage
// of the list width less one. A list 401 wide with a column of 25 gives 400 * 25 / 100 = 100.
// Multiplying first keeps the integer division from losing the percentage.
ColumnSpan ColumnAt(const MenuItem* list, const MenuColumn* column, int left)
{
    const int width = list->rowWidth != 0 ? list->rowWidth : (list->width - 1) * uiVariantInt(column->width) / 100;
    return {left, width};
}

// With a fixed row width the row takes the list's full height. A dynamic height is measured for
// the current row, so WalkRows sets the row globals and currentRow before asking; without that
// service the fixed rowHeight is used.
int RowHeight(MenuItem* list)
{
    if (list->rowWidth != 0)
        return list->height;
    if (list->dynamicRowHeight != 0 && uiGetAutomationServices().pRowTextHeight != nullptr)
        return uiGetAutomationServices().pRowTextHeight(list);
    return list->rowHeight;
}

// Produces the rows of a list as its drawing does: the selected row from
// the list's variable, the rows function's table in traversal order with
// rowNumber, rowSelected and the current row set for each. `onRow` gets the
// running count (shared across lists by the caller) and the row's box;
// returning true stops the walk. Returns true when stopped.
bool WalkRows(MenuItem* list, int originX, int originY, int& count,
              const std::function<bool(int, const RowBox&)>& onRow)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr || list->table == 0)
        return false;
    // A variable that holds no number leaves the previous selection in place.
    if (list->var != nullptr) {
        uiGetGlobal(L, list->var);
        if (lua_type(L, -1) == LUA_TNUMBER)
            list->selectedRow = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, list->table);
    if (!uiProtectedCall(L, 0, 1))
        return false;
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // The absolute index of the rows table stays valid while keys and values are pushed above it.
    const int rows = lua_gettop(L);
    // The scroll position shifts the first row: origin 100, list y 50 and scroll -30 put it at
    // 120.
    int top = originY + list->y + list->scrollPosition;
    bool stopped = false;
    lua_pushnil(L);
    while (!stopped && lua_next(L, rows) != 0) {
        lua_pop(L, 1); // the row value; the cells read their own globals
        // lua_next needs the key on top for its next step, so a copy goes into the global.
        lua_pushvalue(L, -1);
        uiSetGlobal(L, "rowNumber");
        // Counting before use numbers rows from 1. After a list of three rows, the next list
        // starts at 4.
        ++count;
        lua_pushinteger(L, count);
        uiSetGlobal(L, "rowSelected");
        list->currentRow = count;
        RowBox box{originX + list->x, top, RowHeight(list)};
        stopped = onRow(count, box);
        top += box.height;
    }
    // Drops the table, and also the key that is still on the stack when the callback stopped the
    // walk early.
    lua_settop(L, rows - 1);
    return stopped;
}

// The list items of a menu in chain order.
template <typename Visit>
bool ForEachList(MenuRecord* menu, Visit visit)
{
    for (MenuItem* item = menu->items; item; item = item->next)
        if (item->type == MENU_ITEM_LIST && visit(item))
            return true;
    return false;
}

// Without an animation name every cell fits and the sequence is not looked at.
bool CellMatches(MenuItem* cell, const char* cev, int sequence)
{
    if (cev == nullptr)
        return true;
    return uiItemCevIs(cell, cev) && (sequence == -1 || uiVariantInt(cell->sequence) == sequence);
}

// Matches the row against the text; on a match, the column span of the
// cell to click.
bool RowMatch(MenuItem* list, const RowBox& row, const char* text, const char* cev, int sequence, ColumnSpan* span)
{
    const bool anyText = text[0] == ' ' && text[1] == '\0';
    bool matched = false;
    // The text may be in one cell and the click belong to another, so this pass only decides
    // whether the row qualifies.
    for (MenuColumn* column = list->columns; column && !matched; column = column->next)
        for (MenuItem* cell = column->items; cell && !matched; cell = cell->next)
            matched = cell->text != nullptr && (anyText || uiItemTextEquals(cell, text));
    if (!matched)
        return false;
    int left = row.left;
    // Widths add up from the row's left edge: at left 10, a first column of 100 puts the second at
    // 110. A row whose text matches but which has no fitting cell is rejected, and the search goes
    // on.
    for (MenuColumn* column = list->columns; column; column = column->next) {
        const ColumnSpan here = ColumnAt(list, column, left);
        for (MenuItem* cell = column->items; cell; cell = cell->next)
            if (CellMatches(cell, cev, sequence)) {
                *span = here;
                return true;
            }
        left += here.width;
    }
    return false;
}

} // namespace

MenuRect uiVirtualScreenRect()
{
    MenuRect screen;
    uiHooks().virtualScreenSize(&screen.right, &screen.bottom);
    return screen;
}

bool uiItemTextEquals(MenuItem* item, const char* text)
{
    if (item->text == nullptr)
        return false;
    std::string value;
    if (item->text->kind == MENU_VARIANT_NUMBER) {
        // A string reference that cannot be fetched counts as no match, even against an empty
        // text.
        const auto fetch = uiGetAutomationServices().pFetchString;
        if (fetch == nullptr || !fetch(item->text->value.number, &value))
            return false;
    } else {
        value = uiVariantText(item->text);
    }
    return strcasecmp(value.c_str(), text) == 0;
}

bool uiItemCevIs(MenuItem* item, const char* name)
{
    return item->cev != nullptr && strcasecmp(uiVariantText(item->cev).c_str(), name) == 0;
}

// The point is written only when the row is reached, and the result tests the point itself, so the
// caller must pass both coordinates in as 0 for a missing reply to give false.
bool uiFindDialogueOptionPoint(int reply, int* x, int* y)
{
    MenuRecord* dialog = uiFindMenu("WORLD_DIALOG", 0, 0);
    if (dialog == nullptr)
        return false;
    const MenuRect origin = uiGetMenuOrigin(dialog, uiVirtualScreenRect());
    const int originX = origin.left + dialog->offsetX, originY = origin.top + dialog->offsetY;
    int count = 0;
    ForEachList(dialog, [&](MenuItem* list) {
        return WalkRows(list, originX, originY, count, [&](int n, const RowBox& row) {
            if (n != reply || list->columns == nullptr)
                return false;
            const ColumnSpan first = ColumnAt(list, list->columns, row.left);
            *x = first.left + first.width / 2;
            *y = row.top + row.height / 2;
            return true;
        });
    });
    return *x > 0 && *y > 0;
}

bool uiFindListRowPoint(const char* text, const char* cev, int sequence, int* x, int* y)
{
    int count = 0;
    // Going from the top down lets the uppermost menu win when several show the same text.
    for (int i = uiGetStackTop(); i >= 0; --i) {
        MenuRecord* menu = uiGetStackMenu(i);
        if (menu == nullptr)
            continue;
        const MenuRect origin = uiGetMenuOrigin(menu, uiVirtualScreenRect());
        bool found = false;
        ForEachList(menu, [&](MenuItem* list) {
            return WalkRows(list, origin.left, origin.top, count, [&](int, const RowBox& row) {
                ColumnSpan span;
                if (!RowMatch(list, row, text, cev, sequence, &span))
                    return false;
                *x = span.left + span.width / 2;
                *y = row.top + row.height / 2;
                found = true;
                return true;
            });
        });
        // The first match settles the search: a point at or left of 0, or at or above 0, gives
        // false without trying lower menus.
        if (found)
            return *x > 0 && *y > 0;
    }
    return false;
}
