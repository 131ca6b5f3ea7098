// List rows: one row per entry of the table the list's function returns,
// each row made of columns of cell items drawn as copies.

#include "tarvon/ui/MenuList.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Running state of one drawing pass, handed to DrawRow for each row. The row number starts at 1 as
// in Lua; x and y are offsets from rect and grow row by row.
struct RowState {
    int row = 1;
    int y = 0;
    int x = 0;
    int alpha = 255;
    MenuItem* list = nullptr;
    GuiClip rect{};
    int scrollBarWidth = 0;
    GuiClip clip{};
    MenuRecord* menu = nullptr;
    int selected = 0;
};

void ListStateName(const MenuItem* list, char (&name)[64])
{
    // The address of the list's table field makes the name unique per item. uiListTableName builds
    // the same name for presses, so the two formats must stay equal.
    std::snprintf(name, sizeof name, "list%p", static_cast<const void*>(&list->table));
}

int ColumnWidth(const MenuColumn* column, const RowState& s)
{
    // The width is a percentage of the area left of the scroll bar, cut to whole pixels: 25 in a
    // 416 wide list with a 16 wide bar gives 100.
    return int(float(uiVariantInt(column->width)) * float(s.rect.width - s.scrollBarWidth) / 100.0f);
}

int ColumnCount(const MenuItem* list)
{
    int n = 0;
    for (const MenuColumn* c = list->columns; c; c = c->next)
        ++n;
    return n;
}

// The row is as tall as its lowest cell edge. Disabled cells do not count, and a row without
// counted cells has height 0.
int DynamicRowHeight(const RowState& s)
{
    int height = 0;
    for (const MenuColumn* column = s.list->columns; column; column = column->next) {
        const int cw = ColumnWidth(column, s);
        for (MenuItem* cell = column->items; cell; cell = cell->next) {
            if (cell->enabled != 0 && !uiIsItemEnabled(cell))
                continue;
            int extent;
            if (cell->height != -1) {
                extent = cell->y + cell->height;
            } else {
                // A height of -1 means measured: side padding narrows the wrap width, then top and
                // bottom padding are added to the text height. A fixed cell at y 4 with height 20
                // reaches 24 without measuring.
                const int w = cell->width != -1 ? cell->width : cw - cell->x;
                extent = cell->y + cell->pad[1] + cell->pad[3] + uiMeasureItemText(cell, w - cell->pad[0] - cell->pad[2]);
            }
            height = std::max(height, extent);
        }
    }
    return height;
}

// Fills listMetaInfo[list name].rowPosY[row], creating missing tables on the way. Each level
// leaves its table on the stack for the next, hence the three pops at the end.
void WriteRowTop(lua_State* L, const RowState& s)
{
    uiGetGlobal(L, "listMetaInfo");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // Setting the global uses up one reference, so a second one is pushed to go on working
        // with.
        lua_pushvalue(L, -1);
        uiSetGlobal(L, "listMetaInfo");
    }
    uiGetField(L, -1, s.list->name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        uiSetField(L, -3, s.list->name);
    }
    uiGetField(L, -1, "rowPosY");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        uiSetField(L, -3, "rowPosY");
    }
    // Taking the scroll position off gives a place within the content: without a scroll step the
    // first row stores 0 however far the list is scrolled.
    lua_pushinteger(L, s.y - s.list->scrollPosition);
    lua_rawseti(L, -2, s.row);
    lua_pop(L, 3);
}

// Cells without text fade out as their row leaves the list.
int RowFade(int alpha, int top, int bottom, const GuiClip& clip)
{
    int d = 0;
    if (bottom > clip.y + clip.height)
        d = bottom - clip.y - clip.height;
    else if (top < clip.y)
        d = clip.y - top;
    if (d == 0 || bottom == top)
        return alpha;
    // The fade follows the share of the row that is cut off: alpha 200 on a 40 high row with 10
    // pixels outside gives 150. A row wholly outside would go below zero and ends at 0.
    const int faded = int(float(alpha) * (1.0f - float(d) / float(bottom - top)));
    return faded < 0 || faded > 255 ? 0 : faded;
}

void DrawCells(RowState& s, int rowWidth, int rowHeight, int top)
{
    MenuItem* list = s.list;
    const bool narrowText = ColumnCount(list) == 1 && list->scrollbar && list->contentExtent > list->height;
    int left = s.rect.x + s.x;
    for (const MenuColumn* column = list->columns; column; column = column->next) {
        // A zero rowWidth or rowHeight means that the size is not fixed by the row, so the column
        // width or the list height stands in.
        const int cw = rowWidth != 0 ? rowWidth : ColumnWidth(column, s);
        const int ch = rowHeight != 0 ? rowHeight : s.rect.height;
        const GuiClip cellClip = uiIntersectClip(s.clip, GuiClip{left, top, cw, ch});
        for (MenuItem* cell = column->items; cell; cell = cell->next) {
            // The cell is shared by all rows. Sizes of -1 are resolved in a copy, so the next row
            // can work them out afresh.
            MenuItem copy = *cell;
            if (copy.width == -1)
                copy.width = cw - copy.x;
            if (copy.height == -1)
                copy.height = ch - copy.y;
            if (narrowText && copy.text)
                copy.width -= 16;
            copy.selectedRow = list->selectedRow;
            copy.currentRow = list->currentRow;
            copy.highlightColor = list->highlightColor;
            const int alpha = copy.text ? s.alpha : RowFade(s.alpha, top, top + ch, s.clip);
            uiDrawItem(&copy, left, top, cellClip, alpha, s.menu);
        }
        left += cw;
    }
}

// Runs once per table entry, with the entry's key expected just below the top of the stack. The
// key becomes rowNumber, and the stack is left as it was found.
void DrawRow(lua_State* L, void* userData)
{
    RowState& s = *static_cast<RowState*>(userData);
    MenuItem* list = s.list;
    lua_pushvalue(L, -2);
    uiSetGlobal(L, "rowNumber");
    lua_pushinteger(L, s.selected);
    uiSetGlobal(L, "rowSelected");
    list->currentRow = s.row;
    // The row globals and currentRow are set before anything is measured or drawn, so that Lua run
    // for a cell sees the row it belongs to.
    if (list->name)
        WriteRowTop(L, s);

    int rowHeight, rowWidth;
    // Dynamic height takes precedence over rowWidth. Outside that case a list with rowWidth places
    // its rows side by side and leaves rowHeight 0; otherwise rows stack downwards and rowWidth is
    // 0.
    if (list->dynamicRowHeight) {
        rowHeight = DynamicRowHeight(s);
        rowWidth = 0;
    } else if (list->rowWidth) {
        rowWidth = list->rowWidth;
        rowHeight = 0;
    } else {
        rowWidth = 0;
        rowHeight = list->rowHeight;
    }

    char name[64];
    ListStateName(list, name);
    uiGetGlobal(L, name);
    // Sizes are recorded only if the table already exists, and before the visibility test, because
    // uiListRowAtPoint adds up the rows scrolled out of view too.
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, rowWidth != 0 ? rowWidth : rowHeight);
        lua_rawseti(L, -2, s.row);
    }
    lua_pop(L, 1);

    // A row that just touches the edge still counts as inside: with height 30, y -30 is drawn and
    // y -31 is not. A size of 0 never puts a row outside.
    const bool outside = (rowHeight >= 1 && (s.y > s.rect.height || s.y + rowHeight < 0))
                         || (rowWidth >= 1 && (s.x > s.rect.width || s.x + rowWidth < 0));
    if (!outside) {
        int top = s.rect.y + s.y;
        if (list->highlightShown == 1 && s.row == s.selected)
            uiDrawHighlightBar(GuiClip{s.rect.x, top, s.rect.width, rowHeight}, s.clip);
        if (list->rowBackground) {
            const std::string image = uiVariantText(list->rowBackground);
            MenuDrawServices& services = uiDrawServices();
            if (void* handle = image.empty() ? nullptr : services.findImage(image.c_str())) {
                const MenuFrame size = services.imageSize(handle);
                const GuiClip cell{s.rect.x + s.x, top, list->rowWidth ? list->rowWidth : s.rect.width,
                                   list->rowHeight ? list->rowHeight : s.rect.height};
                const GuiClip cut = uiIntersectClip(cell, s.clip);
                // The image is centred in the cell and cut to the visible part: a 20 wide image in
                // a 60 wide cell at x 100 starts at 120.
                services.drawImage(handle, cell.x + cell.width / 2 - size.width / 2,
                                   cell.y + cell.height / 2 - size.height / 2,
                                   MenuRect{cut.x, cut.y, cut.x + cut.width, cut.y + cut.height}, 0x1000001u,
                                   (uint32_t(s.alpha & 0xFF) << 24) | 0xFFFFFFu);
            }
        }
        if (rowHeight != 0 && list->separator && uiCallLuaInt(list->separator) != 0) {
            const int width = s.rect.width - s.scrollBarWidth;
            if (g_engineIdentity.engineMode == 2) {
                uiFillRect(GuiClip{s.rect.x, top, width, 2}, 0xFF3A3A3Au, s.clip);
                // In this mode the line lies on top of the row and the cells move down by its 2
                // pixels, though the advance to the next row stays rowHeight.
                top += 2;
            } else {
                uiFillRect(GuiClip{s.rect.x, top + rowHeight - 4, width, 4}, 0xFF01470Au, s.clip);
            }
        }
        DrawCells(s, rowWidth, rowHeight, top);
    }
    // Hidden rows advance the state as well, since the final y gives the content height.
    ++s.row;
    s.x += rowWidth;
    s.y += rowHeight;
}

} // namespace

// Without a Lua state, or when the table function fails or returns no table, nothing is drawn,
// contentExtent keeps its old value and the result is true.
bool uiDrawListRows(MenuItem* list, const GuiClip& rect, int alpha, MenuRecord* menu)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return true;
    lua_rawgeti(L, LUA_REGISTRYINDEX, list->table);
    if (!uiProtectedCall(L, 0, 1))
        return true;
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return true;
    }
    RowState s;
    s.list = list;
    s.rect = rect;
    s.clip = rect;
    s.alpha = alpha;
    s.menu = menu;
    s.scrollBarWidth = list->scrollbar ? 16 : 0;
    s.y = list->scrollPosition;
    const int step = list->clunkyScrollStep;
    // Division cuts towards zero, so step 20 turns -47 into -40. The lowest scroll position is
    // kept exact, and uiListRowAtPoint repeats this rule so that presses match the picture.
    if (step != 0 && list->scrollPosition != list->height - list->contentExtent)
        s.y = step * (list->scrollPosition / step);
    // The Lua variable decides the selection anew at each draw; a value that is no number selects
    // row 0, which means none.
    if (list->var) {
        uiGetGlobal(L, list->var);
        list->selectedRow = int(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    s.selected = list->selectedRow;
    parseTableObj(&DrawRow, &s);
    lua_pop(L, 1);
    // The start offset is taken off again: rows from -40 to 110 make an extent of 150. The scroll
    // function comes after this because it is passed the new extent.
    list->contentExtent = s.y - list->scrollPosition;
    return list->scrollbarFunc ? uiCallScrollbarFunc(list) : true;
}
