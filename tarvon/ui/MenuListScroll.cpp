// Scrolling of lists, texts and edit fields: scroll arithmetic, the scroll
// function, the scroll bar and the spring back into range.

#include "tarvon/ui/MenuList.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuLua.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kBarWidth = 16;
constexpr int kArrowHeight = 22;
constexpr int kArrowRepeat = 60;

int PointSizeOf(const MenuItem* item)
{
    const int size = uiItemPointSize(item, false);
    return size == 0 ? 10 : size;
}

} // namespace

void uiScrollItem(MenuItem* item, float amount)
{
    const int step = item->clunkyScrollStep;
    if (step != 0) {
        // Any smaller movement still scrolls one full step, and larger ones are cut to whole
        // steps: with step 20, 5 becomes 20, -5 becomes -20 and 50 becomes 40.
        if (std::fabs(amount) < float(std::abs(step)))
            amount = amount < 0.0f ? -float(std::abs(step)) : float(std::abs(step));
        amount = float(step) * std::trunc(amount / float(step));
    }
    const int low = item->height - item->contentExtent;
    int position = int(amount + float(item->scrollPosition));
    // Positions run from low up to 0: height 200 and extent 500 allow -300 to 0. The limit of 0 is
    // applied last so that content shorter than its area, where low is positive, stays at 0.
    position = std::min(std::max(position, low), 0);
    // The lowest position need not be a multiple of the step. It is left alone so that the end of
    // the content can be reached.
    if (step != 0 && position != low)
        position = step * (position / step);
    item->scrollPosition = position;
}

bool uiCallScrollbarFunc(MenuItem* item)
{
    lua_State* L = PellixGetLua();
    if (!L || !item->scrollbarFunc)
        return true;
    const int top = lua_gettop(L);
    uiGetGlobal(L, item->scrollbarFunc);
    lua_pushinteger(L, item->scrollPosition);
    lua_pushinteger(L, item->height);
    lua_pushinteger(L, item->contentExtent);
    bool springAllowed = true;
    // A failed call or a nil result leaves the position alone and allows the spring. Any other
    // result takes over, and the caller must then hold back the spring.
    if (uiProtectedCall(L, 3, 1) && !lua_isnil(L, -1)) {
        const lua_Number n = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        // Values outside the int range, and NaN, which fails both comparisons, become 0 before the
        // conversion could go wrong.
        item->scrollPosition = n > -2147483648.0 && n < 2147483647.0 ? int(n) : 0;
        springAllowed = false;
    }
    lua_settop(L, top);
    return springAllowed;
}

int uiMeasureItemText(const MenuItem* cell, int width)
{
    std::string text;
    if (!uiItemText(cell, &text)) {
        lua_State* L = PellixGetLua();
        // The variable is consulted only when the item has no text option; a text option that
        // yields nothing measures 0.
        if (cell->text || !cell->var || !L)
            return 0;
        uiGetGlobal(L, cell->var);
        const bool has = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER;
        // The string is copied before the pop, because Lua's pointer is only good while the value
        // is on the stack.
        if (has)
            text = lua_tostring(L, -1);
        lua_pop(L, 1);
        if (!has)
            return 0;
    }
    CVidTextFont font;
    font.SetResRef(cell->font ? cell->font : uiDrawServices().defaultFont);
    if (!font.GetFont())
        return 0;
    if (cell->scrollbar)
        width -= kBarWidth;
    return MeasureTextHeight(font.GetFont(), width, text.c_str(), PointSizeOf(cell), false, false);
}

int uiMeasureTextHeight(const MenuItem* item, const char* fontName, const char* text, int width)
{
    CVidTextFont font;
    font.SetResRef(fontName);
    if (GuiFont* guiFont = font.GetFont())
        return MeasureTextHeight(guiFont, width, text, PointSizeOf(item), false, false);
    // Counts lines by newlines without wrapping: two lines at size 12 give 24.
    return (1 + int(std::count(text, text + std::strlen(text), '\n'))) * PointSizeOf(item);
}

MenuScrollBarGeometry uiScrollBarGeometry(const MenuItem* item, const GuiClip& rect)
{
    const int left = rect.x + rect.width - kBarWidth, right = rect.x + rect.width;
    MenuScrollBarGeometry g;
    g.upArrow = MenuRect{left, rect.y, right, rect.y + kArrowHeight};
    g.trough = MenuRect{left, rect.y + kArrowHeight, right, rect.y + rect.height - kArrowHeight};
    g.downArrow = MenuRect{left, rect.y + rect.height - kArrowHeight, right, rect.y + rect.height};
    const int range = item->contentExtent - item->height;
    int top = g.trough.top;
    if (range > 0) {
        // An over-scrolled position is clamped for the thumb only, which therefore stays inside
        // the trough while the content springs back.
        const int p = std::min(std::max(0, -item->scrollPosition), range);
        // The thumb's own height is taken off its travel. In a 200 high area with extent 500 the
        // trough is 156, so position -150 puts the thumb at 150 * 134 / 300 = 67. The product is
        // 64-bit to avoid overflow on long content.
        top += int(int64_t(p) * (g.trough.Height() - kArrowHeight) / range);
    }
    g.thumb = MenuRect{left, top, right, top + kArrowHeight};
    return g;
}

// Here p is the scroll position, s the step, H the area height and E the content extent. A
// position within range comes back unchanged.
int uiSpringStep(int p, int s, int H, int E)
{
    if (p >= 1) {
        // Halving alone would stall at 1, since 1 / 2 is 0. With this case 9 runs 5, 3, 2, 1, 0.
        if (p == 1)
            return 0;
        if (s >= 1)
            return p >= s ? p - s : 0;
        return p - p / 2;
    }
    if (p < 0 && p + E < H) {
        // Past the lower end the content rests with its last line at the area's bottom, or at 0
        // when it is shorter than the area.
        const int target = H - E < 0 ? H - E : 0;
        if (target == 0) {
            if (p == -1)
                return 0;
            if (s >= 1)
                return s > -p ? 0 : p + s;
            return p - p / 2;
        }
        const int d = p - target;
        if (d == -1 || d == 1)
            return target;
        if (s >= 1)
            return std::abs(d) < s ? target : p + s;
        // The distance d is negative here, so subtracting half of it moves up to the target: from
        // -310 towards -300 the next position is -305.
        return p - d / 2;
    }
    return p;
}

void uiDrawScrollBar(MenuItem* item, const GuiClip& rect, bool springAllowed)
{
    MenuDrawServices& s = uiDrawServices();
    // Hiding affects only the drawing; arrow repeat and spring below still run.
    const bool hidden = item->scrollbarHide && uiVariantInt(item->scrollbarHide) != 0;
    if (!hidden && item->contentExtent > item->height) {
        if (void* cell = s.findCell(item->scrollbar)) {
            const MenuScrollBarGeometry g = uiScrollBarGeometry(item, rect);
            const uint32_t flags = MENU_DRAW_STRETCH | MENU_DRAW_TRANSPARENT;
            auto piece = [&](int frame, const MenuRect& where, const MenuRect& clip) {
                s.drawCell(cell, 0, frame, where.left, where.top, clip, where, flags, 0, 255);
            };
            piece(0, g.upArrow, g.upArrow);
            // Tiles are as high as an arrow, and the trough as clip cuts off what the last one has
            // too much.
            for (int top = g.trough.top; top < g.trough.bottom; top += kArrowHeight)
                piece(5, MenuRect{g.trough.left, top, g.trough.left + kBarWidth, top + kArrowHeight}, g.trough);
            piece(2, g.downArrow, g.downArrow);
            piece(4, g.thumb, g.thumb);
        }
    }
    if (item->arrowScrollDirection != 0)
        uiScrollItem(item, float(item->arrowScrollDirection * kArrowRepeat));
    // The spring would fight a drag, a captured item or a position set by the scroll function, so
    // it waits for all three to end.
    if (item->dragScrolling == 0 && !uiDrawState().capturedItem && springAllowed)
        item->scrollPosition = uiSpringStep(item->scrollPosition, item->clunkyScrollStep, item->height,
                                            item->contentExtent);
}
