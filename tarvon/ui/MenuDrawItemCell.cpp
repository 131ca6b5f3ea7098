// The cell-animation layer of an item: frame choice by state, sliders, the
// slot highlight outline and the tint overlay.

#include "tarvon/ui/MenuDrawItemLayers.h"

#include "tarvon/ui/MenuArena.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuLua.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

namespace {

// GuiClip stores a size while MenuRect stores edges, so x 10 with width 5 becomes left 10 and
// right 15.
MenuRect ToRect(const GuiClip& c)
{
    return MenuRect{c.x, c.y, c.x + c.width, c.y + c.height};
}

bool ReadsTrue(const MenuVariant* v)
{
    return uiVariantInt(v) != 0;
}

lua_Number GlobalNumber(lua_State* L, const char* name)
{
    uiGetGlobal(L, name);
    // Nil, or a value Lua cannot convert to a number, reads as 0, so a toggle global that was
    // never set counts as off.
    const lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return n;
}

// The first drawn item of a group claims the group while its global is nil.
bool HoldsHighlightGroup(lua_State* L, MenuItem* item)
{
    uiGetGlobal(L, item->highlightGroup);
    bool holds = false;
    if (lua_isnil(L, -1)) {
        // The claim is the item's bare address, compared for identity on later calls. The single
        // pop at the end is for the value fetched first, so uiSetGlobal has to take this pointer
        // off the stack.
        lua_pushlightuserdata(L, item);
        uiSetGlobal(L, item->highlightGroup);
        holds = true;
    } else {
        holds = lua_touserdata(L, -1) == item;
    }
    lua_pop(L, 1);
    return holds;
}

// The slider's value: "return <position>" run as Lua; 0 when it fails.
float SliderValue(const char* position)
{
    lua_State* L = PellixGetLua();
    if (!L || !position)
        return 0.0f;
    const std::string code = std::string("return ") + position;
    // A chunk that does not compile leaves its error message on the stack, which must be popped to
    // keep the shared Lua state balanced.
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) {
        lua_pop(L, 1);
        return 0.0f;
    }
    if (!uiProtectedCall(L, 0, 1))
        return 0.0f;
    const float value = float(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

// Draws the optional background over the whole item, then the knob. Both cells are asked for the
// same sequence and frame.
void DrawSlider(MenuItem* item, void* cell, int sequence, int frame, const GuiClip& rect, uint32_t flags, int alpha)
{
    MenuDrawServices& s = uiDrawServices();
    const MenuRect r = ToRect(rect);
    if (item->sliderBackground) {
        if (void* background = s.findCell(item->sliderBackground)) {
            const MenuFrame f = s.cellFrame(background, sequence, frame);
            s.drawCell(background, sequence, frame, r.left + f.centerX, r.top + f.centerY, r, r, flags, 0, alpha);
        }
    }
    const int settings = uiVariantInt(item->settings);
    const float value = SliderValue(item->position);
    const float track = float(item->width - item->pad[0] - item->pad[2]);
    // With one setting or none there is no track to divide: the knob rests
    // at its start.
    float offset = 0.0f;
    // The knob is 16 pixels wide, so it travels the track less 16. With a track of 116, 11
    // settings and value 10, the offset is 116 - 16 = 100 and the knob ends flush at 116; value 5
    // gives 58 - 8 = 50.
    if (settings > 1)
        offset = value * track / float(settings - 1) - 16.0f * value / float(settings - 1);
    const int knobX = int(float(rect.x + item->pad[0]) + offset);
    const int knobY = rect.y;
    const MenuRect column{knobX, rect.y, knobX + 16, rect.y + item->height};
    s.drawCell(cell, sequence, frame, knobX, knobY, column, column, flags, 0, alpha);
}

} // namespace

// Starts from the item's own frame and adjusts it by state. For a button the first matching state
// wins: captured, then not clickable, then the toggle. Items of other types keep their own frame,
// except a slot with a highlight.
int uiItemCellFrame(MenuItem* item)
{
    int frame = uiVariantInt(item->frame);
    lua_State* L = PellixGetLua();
    if (item->type == MENU_ITEM_BUTTON) {
        const bool captured = uiDrawState().capturedItem == item;
        if (captured) {
            frame += 1;
        } else if (item->clickable && !ReadsTrue(item->clickable)) {
            frame += 3;
        } else if (item->toggle && L) {
            const int off = GlobalNumber(L, item->toggle) == 0 ? 1 : 0;
            frame = frame + off == 0 ? 2 : 0;
        }
        // HoldsHighlightGroup can claim the group as a side effect, so it is tested last: a
        // captured button neither claims its group nor shows the highlight. The 2 is added to the
        // state's frame, so a disabled button with base frame 0 goes from 3 to 5.
        if (!captured && item->highlightGroup && L && HoldsHighlightGroup(L, item))
            frame += 2;
    } else if (item->type == MENU_ITEM_SLOT && item->highlight) {
        // The highlight value replaces the slot's frame; it is not an offset.
        frame = uiVariantInt(item->highlight);
    }
    return frame;
}

void uiDrawItemCell(MenuItem* item, const GuiClip& rect, const GuiClip& clip, int alpha)
{
    MenuDrawServices& s = uiDrawServices();
    const std::string name = uiVariantText(item->cev);
    void* cell = name.empty() ? nullptr : s.findCell(name.c_str());
    if (!cell)
        return;
    // Evaluated on the first draw that finds the cell and then kept as the item's sequence, so
    // later draws reuse the number. It must run before the sequence is read below.
    if (item->sequenceOnce && !item->sequence)
        item->sequence = uiMenuArena().Number(uiVariantInt(item->sequenceOnce));
    const int sequence = uiVariantInt(item->sequence) & 0xFFFF;
    const int frame = uiItemCellFrame(item);

    uint32_t flags = MENU_DRAW_ALPHA;
    if (ReadsTrue(item->greyscale))
        flags |= MENU_DRAW_GREYSCALE;
    if (item->useAlpha)
        flags |= 0x208u;
    if (item->scaleToClip)
        flags |= MENU_DRAW_STRETCH;
    uint32_t tint = 0;
    // The tint is packed with element 0 in the lowest byte: 0x10, 0x20, 0x30 becomes 0x302010.
    if (item->useOverlayTint && uiCallLuaInt(item->useOverlayTint) != 0) {
        tint = uint32_t(item->overlayTint[0]) | uint32_t(item->overlayTint[1]) << 8
               | uint32_t(item->overlayTint[2]) << 16;
        flags |= MENU_DRAW_TINT;
    }

    if (item->type == MENU_ITEM_SLIDER) {
        DrawSlider(item, cell, sequence, frame, rect, flags, alpha);
        return;
    }
    // drawCell places the frame's centre point, so adding the centre to the rectangle's corner
    // puts the frame's top left there.
    const MenuFrame f = s.cellFrame(cell, sequence, frame);
    int cx = f.centerX, cy = f.centerY;
    const bool hasText = item->text != nullptr;
    // Centring applies only to items without text. In a height of 100, a frame 40 high with centre
    // 20 gets 50 + 20 - 20 = 50 and so covers rows 30 to 70.
    if (item->textAlignV == MENU_ALIGN_CENTER && !hasText)
        cy = rect.height / 2 + cy - f.height / 2;
    if (item->textAlignH == MENU_ALIGN_CENTER && !hasText)
        cx = rect.width / 2 + cx - f.width / 2;
    // Only the cut is reduced to the visible part. The destination stays the full item, so a
    // stretched cell that is partly scrolled out is cropped, not squeezed.
    const MenuRect cut = ToRect(uiIntersectClip(clip, rect));
    s.drawCell(cell, sequence, frame, rect.x + cx, rect.y + cy, cut, ToRect(rect), flags, tint, alpha);

    // The far bars start at size minus 1 to stay inside the slot: with y 10 and height 20 the
    // bottom bar is row 29.
    if (item->type == MENU_ITEM_SLOT && frame == 3) {
        const uint32_t green = 0xFF00FF00u;
        uiFillRect(GuiClip{rect.x, rect.y, rect.width, 1}, green, rect);
        uiFillRect(GuiClip{rect.x, rect.y + rect.height - 1, rect.width, 1}, green, rect);
        uiFillRect(GuiClip{rect.x, rect.y, 1, rect.height}, green, rect);
        uiFillRect(GuiClip{rect.x + rect.width - 1, rect.y, 1, rect.height}, green, rect);
    }

    const std::string overlay = uiVariantText(item->tint);
    if (!overlay.empty()) {
        if (void* tintCell = s.findCell(overlay.c_str())) {
            // A frame larger than the item can give a negative offset when centred; the overlay is
            // then held at the item's corner. It has the size of the base frame, and its alpha is
            // fixed at 192 whatever the item's alpha.
            const int x = rect.x + std::max(0, cx), y = rect.y + std::max(0, cy);
            const GuiClip area = uiIntersectClip(GuiClip{x, y, f.width, f.height}, clip);
            const MenuRect destination = ToRect(area);
            s.drawCell(tintCell, 0, 0, x, y, destination, destination, MENU_DRAW_STRETCH | MENU_DRAW_ALPHA, 0, 192);
        }
    }
}
