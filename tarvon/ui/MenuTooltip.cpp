// Menu tooltips: the hover tooltip shown after a delay, forced tooltips and
// the placement and drawing of the tooltip box.

#include "tarvon/ui/MenuTooltip.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/text/GuiText.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Kept free at the right edge for all kinds, at the left by the fallback and at the top by kind 0.
constexpr int kMargin = 32;
constexpr int kWrapWidth = 4096;

MenuRect Screen()
{
    MenuRect screen;
    uiHooks().virtualScreenSize(&screen.right, &screen.bottom);
    return screen;
}

int TooltipPointSize()
{
    // The zoom is a percentage and the division truncates: 100 gives 14, 150 gives 21, 90 gives
    // 12.
    return uiDrawServices().fontZoom() * 14 / 100;
}

const char* TypeName(int type)
{
    // Indexed by MenuItemType, so the order must match its values; index 8 has a name here but no
    // enumerator.
    static const char* const kNames[] = {"Label", "Text", "Button", "List",      "Edit", "Movie",
                                         "Slider", "Handle", "Draggable", "Slot", "Map",  "Template"};
    return type >= 0 && type < 12 ? kNames[type] : "Unnamed";
}

} // namespace

// Tries the left side first, then the right, and goes below when the right is too narrow. With a
// screen right of 1024 the limit is 992: for W 200, a rectangle from 300 to 340 gets the box 100
// to 300, and one from 100 to 140 gets 140 to 340.
MenuRect uiPlaceTooltipFallback(const MenuRect& r, int screenRight, int W, int H)
{
    const int M = screenRight - kMargin;
    const int cx = (r.left + r.right) / 2;
    if (r.left - W >= kMargin)
        return MenuRect{r.left - W, r.top, r.left, r.top + H};
    if (M < r.right + W)
        return MenuRect{cx - W / 2, r.bottom, cx + W / 2, r.bottom + H};
    return MenuRect{r.right, r.top, r.right + W, r.top + H};
}

// Kinds 1 to 3 return their own place only if it passes their checks; otherwise they break out to
// the fallback, as unknown kinds do. Kind 0 always returns its own box and is the only one that
// uses x and y.
MenuRect uiPlaceTooltip(int x, int y, int kind, const MenuRect& r, const MenuRect& screen, int W, int H)
{
    const int M = screen.right - kMargin;
    const int cx = (r.left + r.right) / 2;
    switch (kind) {
    case 3: {
        const MenuRect box{cx - W / 2, r.top - H, cx - W / 2 + W, r.top};
        if (r.top - H >= 0 && box.left >= screen.left && box.right <= M && r.top <= screen.bottom)
            return box;
        break;
    }
    case 2:
        if (r.right + W <= M)
            return MenuRect{r.right, r.top, r.right + W, r.top + H};
        break;
    case 1: {
        const MenuRect box{cx - W / 2, r.bottom, cx - W / 2 + W, r.bottom + H};
        if (box.right <= M)
            return box;
        break;
    }
    case 0: {
        // Starts with its bottom left corner at the point, flips left of it when too wide, and
        // moves down when too high. With a limit of 992, x 900 and W 150 give 750 to 900; y 50 and
        // H 40 give 32 to 72.
        MenuRect box{x, y - H, x + W, y};
        if (x + W > M) {
            box.left = x - W;
            box.right = x;
        }
        if (box.top < screen.top + kMargin) {
            box.top = kMargin;
            box.bottom = H + kMargin;
        }
        return box;
    }
    default:
        break;
    }
    return uiPlaceTooltipFallback(r, screen.right, W, H);
}

void uiDrawTooltip(int x, int y, const char* text, int kind, const MenuRect& rect, const MenuRect& screen, int alpha)
{
    MenuHoverTooltip& hover = uiDrawState().hover;
    // The sound plays only when the text changes, not on every frame that draws the same tooltip.
    if (hover.lastShown != text) {
        uiPlayMenuClickSound();
        hover.lastShown = text;
    }
    CVidTextFont font;
    font.SetResRef("NORMAL");
    const int size = TooltipPointSize();
    int textWidth = 0, textHeight = 0;
    if (font.GetFont() && text[0]) {
        textWidth = GuiTextWidth(font.GetFont(), kWrapWidth, text, size, false, false);
        textHeight = MeasureTextHeight(font.GetFont(), kWrapWidth, text, size, false, false);
    }
    // The minimum also gives an empty text or a missing font a box, of 64 by 32.
    const int W = std::max(64, textWidth + 30), H = std::max(32, textHeight);
    const MenuRect box = uiPlaceTooltip(x, y, kind, rect, screen, W, H);
    uiDrawTooltipBox(text, box.left, box.top, box.right, box.bottom, alpha);
}

void uiDrawTooltipBox(const char* text, int left, int top, int right, int bottom, int alpha)
{
    const int w = right - left, h = bottom - top;
    // The frame grows 30 to the left and 10 up while its right and bottom edges stay on the box.
    // The text below shifts by half of that, which centres it in the frame.
    const GuiClip frame{left - 30, top - 10, w + 30, h + 10};
    uiDrawTooltipFrame(frame, alpha, frame);
    CVidTextFont font;
    font.SetResRef("TOOLTIP");
    if (!font.GetFont() || !text[0])
        return;
    // Alpha goes into the top byte. The former colour is kept and put back after the text, so
    // later drawing is not tinted.
    const uint32_t previous = GuiDraw().color((uint32_t(alpha & 0xFF) << 24) + 0x1030u);
    const uint32_t horizontal = (uiDrawState().debugOverlay ? 0u : uint32_t(GUI_ALIGN_CENTER)) | GUI_FIT_RECT;
    GuiTextDraw(text, GuiClip{left - 15, top - 5, w, h}, &frame, horizontal, GUI_ALIGN_CENTER | GUI_FIT_RECT,
                font.GetFont(), -1, 0, -1, -1, 0, TooltipPointSize(), 0, false, false);
    GuiDraw().color(previous);
}

void uiShowItemTooltip(MenuItem* item, const MenuRect& itemRect, int alpha)
{
    lua_State* L = PellixGetLua();
    if (L) {
        // Must precede reading the tooltip text, which may call a Lua function that depends on
        // this global.
        lua_pushinteger(L, item->instanceId);
        uiSetGlobal(L, "instanceId");
    }
    const std::string text = uiVariantText(item->tooltip);
    CVidTextFont font;
    font.SetResRef("NORMAL");
    const int d = font.GetFont() && !text.empty() ? GuiTextWidth(font.GetFont(), kWrapWidth, text.c_str(), 12, false,
                                                                 false)
                                                  : 0;
    const MenuRect screen = Screen();
    const int width = itemRect.Width();
    int x = itemRect.right, y = itemRect.bottom;
    // Moves the point to the left side when the text would run off the screen. On a 1024 wide
    // screen, left 800, width 40 and d 200 reach 1070, so x becomes 570.
    if (itemRect.left + d + width + 30 > screen.Width())
        x = itemRect.left - d - 30;
    uiDrawTooltip(x, y, text.c_str(), item->tooltipPosition, itemRect, screen, alpha);
}

// Each later item under the pointer overwrites the text and rectangle, so the last one drawn wins.
void uiCaptureHoverTooltip(MenuItem* item, const MenuRect& rect)
{
    MenuDrawState& state = uiDrawState();
    MenuHoverTooltip& hover = state.hover;
    if (!hover.shown || !rect.Contains(hover.pointerX, hover.pointerY))
        return;
    // Comes before the checks below, so the debug text also appears for labels and for items under
    // a modal menu.
    if (state.debugOverlay) {
        char text[256];
        std::snprintf(text, sizeof text, "Type: %s\nLine: %d\nPos: %d, %d\nSize: %dx%d", TypeName(item->type),
                      item->line, item->x, item->y, item->width, item->height);
        hover.text = text;
        hover.rect = rect;
        return;
    }
    if (item->type == MENU_ITEM_LABEL || uiIsModalAboveMenu(item->menu))
        return;
    if (item->tooltipForce && uiVariantInt(item->tooltipForce) != 0)
        return;
    hover.text = uiVariantText(item->tooltip);
    hover.rect = rect;
}

void uiFlushTooltips()
{
    MenuDrawState& state = uiDrawState();
    // Any queued forced tooltip suppresses the hover one for this frame. The -1 point is never
    // used, because kind 2 places by the rectangle.
    if (!state.hover.text.empty() && state.forcedTop.empty())
        uiDrawTooltip(-1, -1, state.hover.text.c_str(), 2, state.hover.rect, Screen(), 255);
    // Showing a tooltip runs Lua, which may queue again: take the queue
    // first. The two vectors trade places each frame and keep their room.
    static std::vector<MenuForcedTooltip> s_queue;
    s_queue.clear();
    // Leaves forcedTop empty, so whatever Lua queues during the loop waits for the next flush
    // instead of changing the vector being walked.
    s_queue.swap(state.forcedTop);
    for (const MenuForcedTooltip& entry : s_queue)
        uiShowItemTooltip(entry.item, entry.rect, entry.alpha);
    s_queue.clear();
}
