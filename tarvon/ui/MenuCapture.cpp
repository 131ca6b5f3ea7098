// The capture handlers of pressed texts, buttons, lists, sliders, handles,
// maps, scroll bars and of the menu editor.

#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuList.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The hold action needs a counter already above this, so counting from 0 the first 21 frame events
// only count and the 22nd runs it.
constexpr int kHoldFrames = 20;
constexpr int kDragScrollStart = 8;
constexpr int kSnap = 4;

bool IsOneOf(uint32_t type, std::initializer_list<uint32_t> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Scroll positions run from 0 at the top down to height minus content: a box of 100 with content
// of 300 allows -200 to 0. The upper limit is applied last, so content shorter than the box, whose
// lower limit would be positive, ends at 0.
void ClampScroll(MenuItem* item)
{
    item->scrollPosition = std::max(item->scrollPosition, item->height - item->contentExtent);
    item->scrollPosition = std::min(item->scrollPosition, 0);
}

// Runs Lua text; false (and 0) when it fails to load or run.
bool RunForNumber(const std::string& code, int* value)
{
    *value = 0;
    lua_State* L = PellixGetLua();
    if (!L)
        return false;
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    if (!uiProtectedCall(L, 0, 1))
        return false;
    *value = int(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return true;
}

// Snaps one coordinate of an item of extent `size` against another item's
// span [low, high); `reach` is how near the near side must be.
int Snap(int v, int size, int low, int high, bool moving, int reach)
{
    // The near side is tried first. While an item is moved its far side can snap too: with size 40
    // against a span of 100 to 200, v = 58 puts the far side at 98, so the result is 60. While an
    // edge is dragged, v is that edge itself and the size plays no part.
    if (std::abs(v - low) <= reach)
        return low;
    if (moving && std::abs(v - high) > kSnap) {
        if (std::abs(v + size - low) <= kSnap)
            return low - size;
        if (std::abs(v + size - high) <= kSnap)
            return high - size;
        return v;
    }
    if (std::abs(v - high) <= kSnap)
        return high;
    return v;
}

} // namespace

// A release or a gesture runs the action and ends the capture, even after a drag; other events go
// on to drag scrolling.
bool uiTextPressHandler(MenuRecord*, const MenuRect& origin, SDL_Event* e)
{
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    if (uiIsGestureType(e->type) || e->type == SDL_MOUSEBUTTONUP) {
        item->dragScrolling = 0;
        if (item->action) {
            uiInputHooks().clearPointerPressed();
            uiRunItemAction(item, item->action);
        }
        uiReleaseCapture();
        return true;
    }
    return uiDragScroll(origin, e);
}

// Scrolls the captured item vertically. It returns false when it has taken a motion event, and
// true for other events or when the content fits the box and there is nothing to scroll.
bool uiDragScroll(const MenuRect&, SDL_Event* e)
{
    MenuInputState& in = uiInput();
    MenuItem* item = uiDrawState().capturedItem;
    if (!item || item->contentExtent <= item->height || e->type != SDL_MOUSEMOTION)
        return true;
    int x = 0, y = 0;
    uiGetEventPosition(e, &x, &y);
    if (item->dragScrolling) {
        item->scrollPosition = y - in.capturePos[1];
    } else {
        double dx = x - in.capturePos[0], dy = y - in.capturePos[1];
        // The distance is cut to a whole number and must exceed 8, so a pointer that wavers by a
        // few pixels during a click does not start a scroll.
        if (int(std::sqrt(dx * dx + dy * dy)) > kDragScrollStart) {
            // From here capturePos[1] holds the pointer's y minus the scroll position instead of
            // the press point, so the content does not jump when the drag starts. With scroll -30
            // at y 200 it becomes 230, and moving to y 190 then gives -40.
            in.capturePos[1] = y - item->scrollPosition;
            item->dragScrolling = 1;
        }
    }
    if (item->respectConstraints == 1 || item->clunkyScrollStep != 0)
        ClampScroll(item);
    return false;
}

// Handles a held button until release, which activates it only when the pointer is still inside.
// Before that, frame events drive the hold action, and leaving the item can turn the press into a
// simple drag.
bool uiButtonHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* e)
{
    MenuInputHooks& h = uiInputHooks();
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    // The clickable value is read again at each event, so a button that becomes unclickable while
    // held lets go without running its action.
    if (item->clickable && uiVariantInt(item->clickable) == 0) {
        uiReleaseCapture();
        h.clearPointerPressed();
        item->holdCounter = 0;
        return false;
    }
    int x = 0, y = 0;
    bool hasPoint = uiGetEventPosition(e, &x, &y);
    // An event without a position counts as outside, so a release of that kind activates nothing.
    bool inside = hasPoint && uiItemRect(item, origin).Contains(x, y);
    if (uiIsButtonUpLike(e->type)) {
        uiReleaseCapture();
        h.clearPointerPressed();
        int button = uiEventButton(e);
        if (e->type == 0x806)
            button = 5;
        else if (e->type == 0x807)
            button = 3;
        // The number is written back so that code reading the event later, such as a script
        // action's helper, finds the same button that is activated here.
        if (e->type == SDL_MOUSEBUTTONUP)
            e->button.button = uint8_t(button);
        if (!inside) {
            item->holdCounter = 0;
            return false;
        }
        // On a desktop this event has the enter and exit actions run around the activation; on a
        // touch interface the activation runs alone.
        if (e->type == 0x805) {
            bool desktop = !uiDrawServices().isTouchUI();
            if (desktop)
                uiRunItemAction(item, item->actionEnter);
            uiActivateItem(item, 1, uiEventClicks(e));
            if (desktop)
                uiRunItemAction(item, item->actionExit);
        } else {
            uiActivateItem(item, button, uiEventClicks(e));
        }
        return true;
    }
    if (e->type == MENU_EVENT_FRAME && item->actionHold) {
        int before = item->holdCounter++;
        // Once past the threshold the action repeats at each further frame event while the button
        // stays captured.
        if (before > kHoldFrames)
            uiRunItemAction(item, item->actionHold);
    }
    if (e->type == SDL_MOUSEMOTION && item->actionSimpleDrag && !inside) {
        // The button's own capture ends before the same item is captured again, now with the drag
        // handler receiving the events that follow.
        uiReleaseCapture();
        uiCaptureItem(item, menu, &uiSimpleDragHandler);
        uiRunItemAction(item, item->actionSimpleDrag);
    }
    return !IsOneOf(e->type, {SDL_KEYDOWN, SDL_KEYUP, SDL_WINDOWEVENT, SDL_MOUSEMOTION});
}

// Ends a simple drag on release. The first enabled item under the pointer that has a drop action
// gets it; if there is none, the dragged item's own drop action runs instead.
bool uiSimpleDragHandler(MenuRecord*, const MenuRect&, SDL_Event* e)
{
    if (e->type != 0x807 && e->type != SDL_MOUSEBUTTONUP)
        return false;
    // Read before the capture is released, so the fallback at the end does not depend on what the
    // release leaves in the draw state.
    MenuItem* dragged = uiDrawState().capturedItem;
    int x = 0, y = 0;
    uiGetEventPosition(e, &x, &y);
    // The stack is walked from the top down, so where menus overlap the upper one takes the drop.
    for (int i = uiGetStackDepth() - 1; i >= 0; --i) {
        MenuRecord* menu = uiGetStackMenu(i);
        MenuRect origin = uiMenuPlacement(menu);
        for (MenuItem* item = menu->items; item; item = item->next)
            if (item->actionSimpleDrop && uiItemRect(item, origin).Contains(x, y) && uiIsItemEnabled(item)) {
                uiReleaseCapture();
                uiRunItemAction(item, item->actionSimpleDrop);
                return true;
            }
    }
    uiReleaseCapture();
    if (dragged)
        uiRunItemAction(dragged, dragged->actionSimpleDrop);
    return true;
}

// Handles presses, gestures and scrolling of a list. A mouse button activates a row on release,
// gestures activate it at once, and a drag that scrolled the list activates nothing on release.
bool uiListHandler(MenuRecord*, const MenuRect& origin, SDL_Event* e)
{
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    uint32_t t = e->type;
    // A press is refused when the list has neither a hold nor an update action.
    if (t == SDL_MOUSEBUTTONDOWN && !item->actionHold && !item->actionUpdate)
        return false;
    if (t == SDL_MOUSEBUTTONDOWN || uiIsGestureType(t)) {
        // A gesture during a scroll, or one for which uiListPress gives no positive result,
        // changes nothing further and leaves the capture in place.
        if (item->dragScrolling || uiListPress(item, origin, e) <= 0)
            return true;
        if (t == 0x807) {
            if (!item->actionAlternate)
                return true;
            uiActivateItem(item, 3, 1);
        } else if (t == 0x806) {
            uiActivateItem(item, 1, 2);
        } else if (t == 0x805) {
            uiActivateItem(item, 1, 1);
        } else {
            // A plain mouse press stops here with the capture kept, so that the release can
            // complete it.
            return true;
        }
        uiReleaseCapture();
        return true;
    }
    if (t == SDL_MOUSEBUTTONUP) {
        if (!item->dragScrolling) {
            uiListPress(item, origin, e);
            // Row 0 means no selection, so a release with no row selected activates nothing.
            if (item->selectedRow != 0)
                uiActivateItem(item, e->button.button, e->button.clicks);
        }
        item->dragScrolling = 0;
        uiReleaseCapture();
        return true;
    }
    if (t == MENU_EVENT_FRAME && item->actionUpdate)
        uiRunItemAction(item, item->actionUpdate);
    return uiDragScroll(origin, e);
}

// Picks the setting whose segment centre lies nearest to the pointer and stores it through Lua.
// Settings count from 0, and an item with no positive number of settings gets 0.
void uiSetSliderFromPoint(int x, const MenuRect& origin)
{
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return;
    int n = uiVariantInt(item->settings);
    int setting = 0;
    if (n > 0) {
        int track = item->width - item->pad[0] - item->pad[2];
        // The offset is held within the track, so a pointer beyond either end picks the first or
        // last setting.
        int offset = std::min(track, std::max(0, x - item->x - origin.left - item->pad[0]));
        double step = double(track) / n;
        int previous = item->width;
        for (int k = 0; k < n; ++k) {
            int distance = int(std::fabs(offset - step * k - step / 2));
            // Distances shrink up to the nearest centre and then grow, so the search can stop at
            // the first one that does not shrink. For a track of 100 and 4 settings the centres
            // are 12.5, 37.5, 62.5 and 87.5: offset 40 gives distances 27, 2 and 22, hence setting
            // 1.
            if (distance >= previous)
                break;
            previous = distance;
            setting = k;
        }
    }
    if (!item->position)
        return;
    int current = 0;
    // The position text serves as an expression here and as the left side of an assignment below,
    // so it must be something Lua can assign to, such as a variable or a table field.
    RunForNumber(std::string("return ") + item->position, &current);
    if (setting == current)
        return;
    char assignment[32];
    snprintf(assignment, sizeof assignment, " = %d", setting);
    int ignored = 0;
    RunForNumber(std::string(item->position) + assignment, &ignored);
    uiRunItemAction(item, item->action);
}

bool uiSliderHandler(MenuRecord*, const MenuRect& origin, SDL_Event* e)
{
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    if (e->type == SDL_MOUSEMOTION) {
        int x = 0, y = 0;
        uiGetEventPosition(e, &x, &y);
        uiSetSliderFromPoint(x, origin);
        uiRunItemAction(item, item->action);
        return false;
    }
    // The release only ends the capture; its point is not read, so the setting stays as the last
    // motion left it.
    if (e->type == SDL_MOUSEBUTTONUP)
        uiReleaseCapture();
    return true;
}

bool uiHandleDragHandler(MenuRecord*, const MenuRect&, SDL_Event* e)
{
    MenuInputState& in = uiInput();
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    if (e->type == SDL_MOUSEMOTION) {
        int x = 0, y = 0;
        uiGetEventPosition(e, &x, &y);
        uiSetGlobalInt("motionX", x - in.capturePos[0]);
        uiSetGlobalInt("motionY", y - in.capturePos[1]);
        // The capture point moves along with the pointer, which makes motionX and motionY steps
        // since the last event: x going from 100 to 104 to 109 gives 4, then 5. They are set
        // before the drag action so that it can read them.
        in.capturePos[0] = x;
        in.capturePos[1] = y;
        uiRunItemAction(item, item->actionDrag);
        return false;
    }
    if (e->type == SDL_MOUSEBUTTONUP) {
        uiReleaseCapture();
        return true;
    }
    return false;
}

bool uiMapHandler(MenuRecord*, const MenuRect& origin, SDL_Event* e)
{
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    int x = 0, y = 0;
    uiGetEventPosition(e, &x, &y);
    int mx = x - item->x - origin.left, my = y - item->y - origin.top;
    // Set for every event, releases included, so either action sees the current point. The values
    // are relative to the item and are not limited to it: left of or above the item they are
    // negative.
    uiSetGlobalInt("eventXCoord", mx);
    uiSetGlobalInt("eventYCoord", my);
    if (e->type == SDL_MOUSEMOTION) {
        uiRunItemAction(item, item->actionDrag);
        uiInputHooks().mapMouseMove(mx, my);
        return false;
    }
    if (e->type == SDL_MOUSEBUTTONUP) {
        if (e->button.button == SDL_BUTTON_RIGHT)
            uiRunItemAction(item, item->actionAlternate);
        uiReleaseCapture();
        return true;
    }
    return false;
}

bool uiScrollArrowHandler(MenuRecord*, const MenuRect&, SDL_Event* e)
{
    if (e->type == SDL_MOUSEBUTTONUP) {
        // Only the release clears the direction; until then the arrow keeps the one it was given.
        if (MenuItem* item = uiDrawState().capturedItem)
            item->arrowScrollDirection = 0;
        uiReleaseCapture();
    }
    return true;
}

// Expects capturePos[0] to hold the scroll position at the press and capturePos[1] the pointer's y
// there. Each motion is worked out from that start, so rounding does not build up over a long
// drag.
bool uiScrollThumbHandler(MenuRecord*, const MenuRect& origin, SDL_Event* e)
{
    MenuInputState& in = uiInput();
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    if (e->type == SDL_MOUSEMOTION) {
        int x = 0, y = 0;
        uiGetEventPosition(e, &x, &y);
        const MenuScrollBarGeometry bar = uiScrollBarGeometry(item, uiItemRect(item, origin));
        // At least 1, because a thumb as tall as its trough would otherwise lead to a division by
        // zero.
        int travel = std::max(1, bar.trough.Height() - bar.thumb.Height());
        int dy = y - in.capturePos[1];
        // Moving the thumb down makes the position more negative. With 200 pixels of hidden
        // content and a travel of 60, a drag of 30 from position 0 gives -100.
        item->scrollPosition = in.capturePos[0] - dy * (item->contentExtent - item->height) / travel;
        ClampScroll(item);
        return false;
    }
    if (e->type == SDL_MOUSEBUTTONUP)
        uiReleaseCapture();
    return true;
}

bool uiEditorHoverHandler(MenuRecord*, const MenuRect& origin, SDL_Event* e)
{
    if (e->type != SDL_MOUSEMOTION || !uiDrawState().capturedItem)
        return false;
    int x = 0, y = 0;
    uiGetEventPosition(e, &x, &y);
    MenuRect r = uiItemRect(uiDrawState().capturedItem, origin);
    // Once the pointer leaves the item the capture is dropped, so another item can be picked up;
    // inside it the near edges are refreshed.
    if (!r.Contains(x, y)) {
        uiReleaseCapture();
        return false;
    }
    uiSetNearEdges(r, x, y, uiDrawState().nearEdge);
    return false;
}

// Moves or resizes an item, or moves its whole menu with the left Ctrl key held. Motion changes
// the records in memory only; the menu file is written once, at the release.
bool uiEditorDragHandler(MenuRecord* menu, const MenuRect&, SDL_Event* e)
{
    MenuInputState& in = uiInput();
    MenuItem* item = uiDrawState().capturedItem;
    if (!item)
        return false;
    if (e->type == SDL_MOUSEBUTTONUP) {
        uiWriteBackMenuFile();
        uiReleaseCapture();
        return true;
    }
    if (e->type != SDL_MOUSEMOTION)
        return true;
    int px = 0, py = 0;
    uiGetEventPosition(e, &px, &py);
    // The capture point must hold the distance from the pointer to whatever is dragged, so that
    // the difference is the new corner, edge or menu offset.
    int x = px - in.capturePos[0], y = py - in.capturePos[1];
    int edges = uiDrawState().editorEdges;
    bool moving = (edges & (MENU_EDGE_LEFT | MENU_EDGE_RIGHT | MENU_EDGE_TOP | MENU_EDGE_BOTTOM)) == 0;
    SDL_Keymod mod = SDL_GetModState();
    // Without the left Shift key, coordinates are rounded down to even numbers (37 gives 36) and
    // then snapped to the other items of the menu. The item itself is skipped, since it would
    // always snap to its own old place.
    if (!(mod & KMOD_LSHIFT)) {
        x &= ~1;
        y &= ~1;
        for (MenuItem* other = menu->items; other; other = other->next) {
            if (other == item)
                continue;
            x = Snap(x, item->width, other->x, other->x + other->width, moving, kSnap);
            y = Snap(y, item->height, other->y, other->y + other->height, moving, kSnap - 1);
        }
    }
    if (mod & KMOD_LCTRL) {
        menu->offsetX = x;
        menu->offsetY = y;
        return false;
    }
    if (moving) {
        item->x = x;
        item->y = y;
        return false;
    }
    if (edges & MENU_EDGE_LEFT) {
        // The width is worked out before x changes, so the right edge stays put: x 20 and width
        // 100 with the left edge dragged to 30 give width 90, and the right edge remains at 120.
        // The top edge below follows the same order.
        item->width = item->x + item->width - x;
        item->x = x;
    } else if (edges & MENU_EDGE_RIGHT) {
        item->width = x - item->x;
    }
    if (edges & MENU_EDGE_TOP) {
        item->height = item->y + item->height - y;
        item->y = y;
    } else if (edges & MENU_EDGE_BOTTOM) {
        item->height = y - item->y;
    }
    return false;
}
