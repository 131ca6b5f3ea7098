// Slot drag and drop: a slot's action decides whether it may be picked up
// or dropped on (0 refuses, 2 ends the drag, anything else goes on).

#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstdio>

namespace {

// Outcome of StartSlot. Arming the right-button handler counts as SLOT_STARTED too, and callers
// only tell SLOT_REFUSED from the other two.
enum { SLOT_REFUSED = 0, SLOT_STARTED = 1, SLOT_ENDED = 2 };

// Clears both the input side and the drawn side of a drag. A caller that still needs the item must
// hold its own pointer, because dragItem is null afterwards.
void EndDrag()
{
    MenuInputState& in = uiInput();
    in.dragHandler = nullptr;
    in.dragItem = nullptr;
    in.dragMoved = false;
    MenuSlotDrag& drag = uiDrawState().drag;
    drag.menu = nullptr;
    drag.icon.clear();
    drag.count = drag.usages = 0;
}

// The drag rectangle is kept relative to the drag menu's placed origin
// (drawing moves it back); these take and give screen rectangles.
MenuRect DragOrigin()
{
    MenuRecord* menu = uiDrawState().drag.menu;
    return menu ? uiMenuPlacement(menu) : MenuRect();
}
void SetDragRect(const MenuRect& screen)
{
    // drag.menu must be set before this runs, since the origin comes from it; without a menu the
    // origin is 0,0. With the origin at 100,50, a screen corner of 130,80 is stored as 30,30.
    const MenuRect o = DragOrigin();
    uiDrawState().drag.rect = MenuRect{screen.left - o.left, screen.top - o.top, screen.right - o.left,
                                       screen.bottom - o.top};
}

// Serves pick-up, drop and double click alike. On a refusal it returns before touching the drag
// state, so a drag already running goes on unchanged.
int StartSlot(MenuItem* slot, const MenuRect& origin, int x, int y, const SDL_Event* e)
{
    MenuInputState& in = uiInput();
    bool left = uiEventButton(e) == SDL_BUTTON_LEFT || uiInputHooks().touchPlatform();
    if (left) {
        if (slot->action) {
            // Set before the call so that the Lua action can tell which instance it runs for.
            uiSetGlobalInt("instanceId", slot->instanceId);
            int result = uiCallLuaInt(slot->action);
            if (result == 0)
                return SLOT_REFUSED;
            if (result == 2) {
                EndDrag();
                return SLOT_ENDED;
            }
        }
        // The grab offset keeps the icon from jumping to the pointer: a press at 140,95 on a slot
        // at 130,80 stores 10,15, and moving to 200,200 puts the corner at 190,185.
        const MenuRect rect = uiItemRect(slot, origin);
        in.dragGrab[0] = x - rect.left;
        in.dragGrab[1] = y - rect.top;
        in.dragMoved = false;
        in.dragHandler = &uiSlotDragHandler;
        uiDrawState().drag.menu = slot->menu;
        SetDragRect(rect);
    } else {
        in.dragHandler = &uiSlotAlternateHandler;
    }
    in.dragItem = slot;
    uiDrawState().drag.menu = slot->menu;
    return SLOT_STARTED;
}

// A left button up after the pointer left the source: the first slot,
// portrait or paperdoll under the point, from the top menu down, that
// takes the drop.
void Drop(int x, int y, const SDL_Event* e)
{
    for (int i = uiGetStackDepth() - 1; i >= 0; --i) {
        MenuRecord* menu = uiGetStackMenu(i);
        if (!menu)
            continue;
        MenuRect origin = uiMenuPlacement(menu);
        for (MenuItem* item = menu->items; item; item = item->next) {
            bool target = item->type == MENU_ITEM_SLOT || item->portrait || item->paperdoll;
            if (!target || !uiItemRect(item, origin).Contains(x, y) || !uiIsItemEnabled(item))
                continue;
            // Dropping on a slot runs the same action as picking it up. SLOT_STARTED makes the
            // target the new drag item, and a refusal lets the search go on to items further down.
            if (item->type == MENU_ITEM_SLOT) {
                if (StartSlot(item, origin, x, y, e) != SLOT_REFUSED)
                    return;
                continue;
            }
            if (item->actionDrag == 0)
                continue;
            uiSetGlobalInt("instanceId", item->instanceId);
            if (uiCallLuaInt(item->actionDrag) == 0)
                continue;
            // A portrait that accepts ends the drag here; for a paperdoll alone this function
            // leaves the drag state as it stands.
            if (item->portrait)
                EndDrag();
            return;
        }
    }
}

} // namespace

bool uiBeginSlotDrag(MenuItem* slot, const MenuRect& origin, int x, int y, SDL_Event* event)
{
    // True also when the action ended the drag at once, so true does not mean that a drag is now
    // running.
    return StartSlot(slot, origin, x, y, event) != SLOT_REFUSED;
}

bool uiSlotDragHandler(MenuRecord*, const MenuRect&, SDL_Event* e)
{
    MenuInputState& in = uiInput();
    MenuItem* source = in.dragItem;
    if (!source || !source->menu)
        return false;
    int x = 0, y = 0;
    bool hasPoint = uiGetEventPosition(e, &x, &y);
    // A window event may carry no position, so the last known pointer stands in and the icon still
    // follows.
    if (!hasPoint && e->type == SDL_WINDOWEVENT) {
        uiInputHooks().lastPointer(&x, &y);
        hasPoint = true;
    }
    MenuRect sourceOrigin = uiMenuPlacement(source->menu);
    bool inSource = hasPoint && uiItemRect(source, sourceOrigin).Contains(x, y);
    if (e->type == SDL_MOUSEMOTION || e->type == SDL_WINDOWEVENT) {
        // A reference to the stored rectangle: its size is read into the new MenuRect before
        // SetDragRect overwrites it. Only the size is used, which is the same in menu and screen
        // coordinates.
        const MenuRect& rect = uiDrawState().drag.rect;
        const int left = x - in.dragGrab[0], top = y - in.dragGrab[1];
        SetDragRect(MenuRect{left, top, left + rect.Width(), top + rect.Height()});
        // Stays set once the pointer has left, so a release back over the source still goes
        // through Drop.
        if (!inSource)
            in.dragMoved = true;
        return false;
    }
    bool twice = (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT && e->button.clicks == 2) ||
                 e->type == 0x806;
    if (twice && inSource) {
        // Runs the slot's action again. If that ends the drag, the handler is null and
        // actionDouble follows; source is a local copy, so it outlives EndDrag.
        StartSlot(source, sourceOrigin, x, y, e);
        if (!in.dragHandler)
            uiRunItemAction(source, source->actionDouble);
        return true;
    }
    if (e->type == SDL_MOUSEBUTTONUP && e->button.button == SDL_BUTTON_LEFT) {
        // A release before the pointer left the source drops nothing and keeps the drag running,
        // so an item can be picked up with a click and dropped with a later one.
        if (in.dragMoved)
            Drop(x, y, e);
        return true;
    }
    return false;
}

bool uiSlotAlternateHandler(MenuRecord*, const MenuRect&, SDL_Event* e)
{
    MenuInputState& in = uiInput();
    MenuItem* source = in.dragItem;
    bool release = (e->type == SDL_MOUSEBUTTONUP && e->button.button == SDL_BUTTON_RIGHT) || e->type == 0x807;
    if (!source || !release)
        return false;
    int x = 0, y = 0;
    uiGetEventPosition(e, &x, &y);
    // A release outside the source skips the action but still ends the drag below.
    if (source->menu && uiItemRect(source, uiMenuPlacement(source->menu)).Contains(x, y))
        uiRunItemAction(source, source->actionAlternate);
    EndDrag();
    return true;
}

// Starts a drag without a mouse press, using the item named after the slot number (3 gives
// slot_inv_3). Returns 1 when the drag starts and 2 when the item is missing or the pick fails.
int uiBeginInventoryDrag(int slot, int count)
{
    char name[32];
    snprintf(name, sizeof name, "slot_inv_%d", slot);
    MenuItem* item = uiFindItem(name);
    if (!item)
        return 2;
    if (count == -1)
        count = uiVariantInt(item->count);
    std::string icon;
    int shown = 0;
    // Comes before the reset, so a failed pick leaves the current input state alone.
    if (!uiInputHooks().pickInventoryItem(slot, count, &icon, &shown))
        return 2;
    uiResetInputState();
    MenuInputState& in = uiInput();
    int px = 0, py = 0;
    uiInputHooks().lastPointer(&px, &py);
    in.dragGrab[0] = item->width / 2;
    in.dragGrab[1] = item->height / 2;
    MenuSlotDrag& drag = uiDrawState().drag;
    drag.icon = icon;
    drag.count = shown;
    drag.menu = uiFindMenu("INVENTORY", 0, 0);
    // Centres the item on the pointer. The right edge is the left plus the full width, so odd
    // sizes survive: pointer 100 and width 45 give 78 to 123.
    SetDragRect(MenuRect{px - item->width / 2, py - item->height / 2, px - item->width / 2 + item->width,
                         py - item->height / 2 + item->height});
    in.dragItem = item;
    in.dragMoved = false;
    in.dragHandler = &uiSlotDragHandler;
    return 1;
}
