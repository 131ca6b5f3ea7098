/*
 * Routes SDL events, touch gestures and the menu system's own events to the menus on screen and
 * turns them into item actions. uiHandleEvent offers an event to the overlay menu and then to the
 * stack from the top down, until uiHandleMenuEvent reports it consumed. Within a menu the event
 * passes a fixed series of steps: hover, key waiting, editor keys, capture, shortcuts, slot drag,
 * scrolling, presses, Escape and finally the modal check. A press usually captures its item, so
 * later events reach that item's handler first. The state is split between g_input and
 * uiDrawState(), and both halves have to change together.
 */
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuList.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/platform/PlatformGestures.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTransition.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

namespace {

// Holds the menu and handler of the current capture, while the captured item itself is in
// uiDrawState().capturedItem. Use uiCaptureItem and uiReleaseCapture to keep the two in step.
MenuInputState g_input;

bool IsKey(const SDL_Event* e)
{
    return e->type == SDL_KEYDOWN || e->type == SDL_KEYUP;
}

// Finger motion counts as a press here, so it is consumed over an item, but PressAt then drops it
// without acting. The wheel is absent because ScrollAt deals with it earlier.
bool IsPressEvent(const SDL_Event* e)
{
    switch (e->type) {
    case SDL_MOUSEBUTTONDOWN: return e->button.button != SDL_BUTTON_MIDDLE;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case kGestureTap:
    case kGestureDoubleTap:
    case kGestureLongPress: return true;
    default: return false;
    }
}

// Releases the capture only when an editor handler holds it, so a button or list being pressed
// keeps its own. The edge marks are cleared in either case.
void ClearEditorState()
{
    MenuInputState& in = g_input;
    if (in.captureHandler == &uiEditorHoverHandler || in.captureHandler == &uiEditorDragHandler)
        uiReleaseCapture();
    uiDrawState().editorEdges = 0;
    for (bool& n : uiDrawState().nearEdge)
        n = false;
}

void ClearTooltip()
{
    MenuHoverTooltip& hover = uiDrawState().hover;
    hover.frames = 0;
    hover.shown = false;
    hover.text.clear();
}

// A slot drag is stored half here and half in the draw state. Clearing one half alone would leave
// a drag with no handler, or a handler with no drag.
void ClearDrag()
{
    MenuInputState& in = g_input;
    in.dragHandler = nullptr;
    in.dragItem = nullptr;
    in.dragMoved = false;
    uiDrawState().drag = MenuSlotDrag();
}

void EndHover()
{
    // The hover item is cleared before its exit action runs, so a script that leads back here
    // finds nothing to end and the action cannot run twice.
    MenuItem* item = std::exchange(g_input.hoverItem, nullptr);
    if (item)
        uiRunItemAction(item, item->actionExit);
}

// Pointer motion over one menu. False when a portrait's member does
// not resolve (the event then goes on unconsumed).
bool TrackHover(MenuRecord* menu, const MenuRect& origin, int x, int y)
{
    MenuInputState& in = g_input;
    if (uiDrawState().debugOverlay) {
        MenuItem* under = uiItemAtPoint(menu, origin, x, y);
        // While an item is being moved or resized, the pointer may cross other items without the
        // hover capture taking over from the drag.
        if (under && under != uiDrawState().capturedItem && !(uiDrawState().editorEdges & MENU_EDGE_MOVE)) {
            uiCaptureItem(under, menu, &uiEditorHoverHandler);
            uiSetNearEdges(uiItemRect(under, origin), x, y, uiDrawState().nearEdge);
        }
    }
    if (MenuItem* hovered = in.hoverItem) {
        // The hover belongs to another menu, and that menu decides when it ends. Until then this
        // one starts no hover of its own.
        if (hovered->menu != menu)
            return true;
        if (hovered->type == MENU_ITEM_LIST) {
            int row = uiListRowAtPoint(hovered, x, y, origin);
            // A list runs its enter action again whenever the pointer changes rows, for example
            // from row 2 to row 3. The global is written first so that the script reads the new
            // row.
            if (row != uiGlobalInt("mouseoverRow")) {
                uiSetGlobalInt("mouseoverRow", row);
                uiRunItemAction(hovered, hovered->actionEnter);
            }
        }
        if (uiItemRect(hovered, origin).Contains(x, y))
            return true;
        EndHover();
    }
    MenuItem* item = uiItemAtPoint(menu, origin, x, y);
    if (!item)
        return true;
    // Items without an enter action, or not clickable, never become the hover item, so no exit
    // action runs for them either.
    if (item->actionEnter && uiClickable(item)) {
        if (item->type == MENU_ITEM_LIST)
            uiSetGlobalInt("mouseoverRow", uiListRowAtPoint(item, x, y, origin));
        in.hoverItem = item;
        uiRunItemAction(item, item->actionEnter);
    }
    if (item->portrait && !uiInputHooks().portraitCursor(uiGlobalInt("mouseOverPortrait")))
        return false;
    return true;
}

// The editor keys, on key up with the edit-mode setting on.
bool EditorKey(const SDL_Event* e)
{
    MenuInputState& in = g_input;
    SDL_Keycode key = e->key.keysym.sym;
    if (key == SDLK_F5) {
        uiReloadMenus();
        return true;
    }
    if (key == SDLK_F11) {
        uiDrawState().debugOverlay = !uiDrawState().debugOverlay;
        if (!uiDrawState().debugOverlay) {
            ClearEditorState();
            ClearTooltip();
        }
        return true;
    }
    if (key == SDLK_z && (e->key.keysym.mod & KMOD_CTRL) && uiDrawState().debugOverlay && in.lastEdited) {
        // Swaps the saved area with the current one instead of copying it back, so a second Ctrl+Z
        // restores the edit. With x 100 saved and x 130 now, the first press gives 100 and the
        // next gives 130.
        MenuItem* item = in.lastEdited;
        int* area[4] = {&item->x, &item->y, &item->width, &item->height};
        for (int i = 0; i < 4; ++i)
            std::swap(*area[i], in.lastEditedArea[i]);
    }
    return false;
}

// Pan and wheel scroll the item under the point.
bool ScrollAt(MenuRecord* menu, const MenuRect& origin, const SDL_Event* e, int x, int y)
{
    // A wheel step counts as 60, so two steps the other way give -120. A pan brings its own amount
    // in the y value of the gesture point.
    float amount = e->type == SDL_MOUSEWHEEL ? float(e->wheel.y * 60) : GetGesturePoint(*e).y;
    MenuItem* item = uiItemAtPoint(menu, origin, x, y);
    if (!item)
        return false;
    if (item->scrollbar) {
        uiScrollItem(item, amount);
        return true;
    }
    if (item->actionScroll) {
        // The script reads the signed amount from this global, which goes back to 0 afterwards so
        // that later scripts don't see an old scroll.
        uiSetGlobalInt("scrollDirection", int(amount));
        uiRunItemAction(item, item->actionScroll);
        uiSetGlobalInt("scrollDirection", 0);
        return true;
    }
    return false;
}

// Builds a complete right-button event for a long press. Zeroing the event first keeps the fields
// not set here from holding stack garbage.
SDL_Event RightButton(uint32_t type, int x, int y)
{
    SDL_Event b;
    memset(&b, 0, sizeof b);
    b.type = type;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    return b;
}

void EditorPress(MenuItem* item, MenuRecord* menu, const MenuRect& origin, int x, int y)
{
    MenuInputState& in = g_input;
    // Remembers the area before the drag changes anything, which is what Ctrl+Z in EditorKey swaps
    // back in.
    in.lastEdited = item;
    int saved[4] = {item->x, item->y, item->width, item->height};
    memcpy(in.lastEditedArea, saved, sizeof saved);
    uiCaptureItem(item, menu, &uiEditorDragHandler);
    MenuRect r = uiItemRect(item, origin);
    uiSetNearEdges(r, x, y, uiDrawState().nearEdge);
    uiDrawState().editorEdges = MENU_EDGE_MOVE;
    // Keeps the grab point relative to the item, so it doesn't jump to the pointer when the drag
    // begins. For a right or bottom edge the size is taken off as well: with the origin at 0, x
    // 100 and width 50, a press at 148 gives 48, then -2, the distance from the right edge.
    in.capturePos[0] = x - item->x;
    in.capturePos[1] = y - item->y;
    // Left wins over right and top over bottom when both are in reach, as on an item 20 wide, so
    // one axis never gets two edges.
    if (uiDrawState().nearEdge[0]) {
        uiDrawState().editorEdges |= MENU_EDGE_LEFT;
    } else if (uiDrawState().nearEdge[2]) {
        uiDrawState().editorEdges |= MENU_EDGE_RIGHT;
        in.capturePos[0] -= item->width;
    }
    if (uiDrawState().nearEdge[1]) {
        uiDrawState().editorEdges |= MENU_EDGE_TOP;
    } else if (uiDrawState().nearEdge[3]) {
        uiDrawState().editorEdges |= MENU_EDGE_BOTTOM;
        in.capturePos[1] -= item->height;
    }
}

// A press on one item under the point (not in the editor).
void PressAt(MenuItem* item, MenuRecord* menu, const MenuRect& origin, int x, int y, SDL_Event* e)
{
    MenuInputState& in = g_input;
    uint32_t t = e->type;
    // A raw finger touch acts at once on buttons and handles. Other types wait for the gesture, or
    // one touch would press them twice, as a finger event and again as a tap.
    if ((t == SDL_FINGERDOWN || t == SDL_FINGERUP) && item->type != MENU_ITEM_BUTTON &&
        item->type != MENU_ITEM_HANDLE)
        return;
    if (t == SDL_FINGERMOTION)
        return;
    if (item->type == MENU_ITEM_SLOT) {
        if (t == kGestureLongPress) {
            in.dragItem = item;
            uiDrawState().drag.menu = menu;
            uiSlotAlternateHandler(menu, origin, e);
            return;
        }
        // With a touch device present a slot is picked up by a tap or double tap, and a mouse
        // press does not start the drag. Without one, whatever press gets this far does.
        bool starts = t == kGestureTap || t == kGestureDoubleTap || !uiInputHooks().touchPlatform();
        if (!in.dragHandler && starts) {
            uiBeginSlotDrag(item, origin, x, y, e);
            return;
        }
    }
    // During a slot drag, an item with a drag action is not pressed as well.
    if (in.dragHandler && item->actionDrag)
        return;
    // A long press stands in for a full right click. The item gets the button down first, and the
    // matching up follows only if that press left a capture handler to receive it.
    if (t == kGestureLongPress) {
        SDL_Event down = RightButton(SDL_MOUSEBUTTONDOWN, x, y);
        uiInputHooks().pushPlatformEvent(down);
        uiPressItem(item, origin, x, y, &down);
        if (in.captureHandler) {
            in.captureMenu = menu;
            SDL_Event up = RightButton(SDL_MOUSEBUTTONUP, x, y);
            uiInputHooks().pushPlatformEvent(up);
            in.captureHandler(menu, origin, &up);
        }
        return;
    }
    uiPressItem(item, origin, x, y, e);
    if (uiDrawState().capturedItem)
        in.captureMenu = menu;
    // The capture handler gets the double tap too, straight after the press that installed it.
    if (t == kGestureDoubleTap && in.captureHandler)
        in.captureHandler(menu, origin, e);
}

} // namespace

// Marks the edges in the order left, top, right, bottom, which EditorPress relies on. A point 15
// units from an edge is near it and one 16 away is not, whether inside or outside the rectangle.
void uiSetNearEdges(const MenuRect& r, int x, int y, bool near[4])
{
    constexpr int kEdgeReach = 16;
    near[0] = std::abs(x - r.left) < kEdgeReach;
    near[1] = std::abs(y - r.top) < kEdgeReach;
    near[2] = std::abs(r.right - x) < kEdgeReach;
    near[3] = std::abs(r.bottom - y) < kEdgeReach;
}

MenuInputState& uiInput()
{
    return g_input;
}

// Has to give the same rectangle as the origin worked out in uiHandleMenuEvent, or callers would
// place items where presses don't find them.
MenuRect uiMenuPlacement(const MenuRecord* menu)
{
    MenuRect screen;
    uiHooks().virtualScreenSize(&screen.right, &screen.bottom);
    MenuRect r = uiGetMenuOrigin(menu, screen);
    r.left += menu->offsetX;
    r.right += menu->offsetX;
    r.top += menu->offsetY;
    r.bottom += menu->offsetY;
    return r;
}

MenuRect uiItemRect(const MenuItem* item, const MenuRect& origin)
{
    int x = origin.left + item->x, y = origin.top + item->y;
    return MenuRect{x, y, x + item->width, y + item->height};
}

void uiCaptureItem(MenuItem* item, MenuRecord* menu, MenuEventHandler handler)
{
    uiDrawState().capturedItem = item;
    g_input.captureMenu = menu;
    g_input.captureHandler = handler;
}

// Also stops any scrolling the captured item had under way, so those fields must be cleared before
// the item pointer is. Does no harm when nothing is captured.
void uiReleaseCapture()
{
    MenuInputState& in = g_input;
    if (uiDrawState().capturedItem) {
        uiDrawState().capturedItem->dragScrolling = 0;
        uiDrawState().capturedItem->arrowScrollDirection = 0;
    }
    uiDrawState().capturedItem = nullptr;
    in.captureMenu = nullptr;
    in.captureHandler = nullptr;
    in.capturePos[0] = in.capturePos[1] = 0;
    uiDrawState().editorEdges = 0;
    for (bool& n : uiDrawState().nearEdge)
        n = false;
}

void uiResetInputState()
{
    uiReleaseCapture();
    ClearDrag();
    ClearTooltip();
    EndHover();
}

// Drops the pointers into a menu that is about to go, since a capture, drag or hover left behind
// would refer to its items. Capture, drag and hover are tested separately because they can belong
// to different menus.
void uiInputMenuLeaving(MenuRecord* menu)
{
    MenuInputState& in = g_input;
    if (!menu)
        return;
    if (in.captureMenu == menu) {
        // An edit of the leaving menu ends as a click away would end it:
        // the platform's text input stops with it.
        const MenuItem* item = uiDrawState().capturedItem;
        if (item && item->type == MENU_ITEM_EDIT)
            uiEndEdit();
        else
            uiResetInputState();
    }
    if (uiDrawState().drag.menu == menu)
        ClearDrag();
    if (in.hoverItem && in.hoverItem->menu == menu)
        EndHover();
}

// Gives the event's position in virtual screen units, or returns false for events without one,
// such as keys, leaving x and y alone.
bool uiGetEventPosition(const SDL_Event* e, int* x, int* y)
{
    switch (e->type) {
    case SDL_MOUSEMOTION:
        *x = e->motion.x;
        *y = e->motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        *x = e->button.x;
        *y = e->button.y;
        break;
    case SDL_MOUSEWHEEL:
    case kGesturePan:
        // Wheel and pan use the last pointer position, which is returned as it is, without the
        // window conversion below.
        uiInputHooks().lastPointer(x, y);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // Fingers come as fractions of the window: 0.5 across a window 800 wide becomes 400, which
        // is then converted like a mouse position.
        int w = 0, h = 0;
        uiInputHooks().windowSize(&w, &h);
        *x = int(e->tfinger.x * float(w));
        *y = int(e->tfinger.y * float(h));
        break;
    }
    case kGestureTap:
    case kGestureDoubleTap:
    case kGestureLongPress: {
        GesturePoint p = GetGesturePoint(*e);
        *x = int(p.x);
        *y = int(p.y);
        break;
    }
    default: return false;
    }
    uiInputHooks().windowToScreen(x, y);
    return true;
}

// The whole list is walked and the last match kept, so where items overlap the later one wins. The
// enabled test comes last because it is needed only for items under the point.
MenuItem* uiItemAtPoint(MenuRecord* menu, const MenuRect& origin, int x, int y)
{
    MenuItem* found = nullptr;
    if (!menu)
        return nullptr;
    for (MenuItem* item = menu->items; item; item = item->next)
        if (!item->ignoreEvents && uiItemRect(item, origin).Contains(x, y) && uiIsItemEnabled(item))
            found = item;
    return found;
}

// Names the events a modal menu lets through to the menus and code beneath it: quitting, window
// changes, pointer motion and a few system key combinations.
bool uiIsPassThroughEvent(const SDL_Event* e)
{
    if (e->type == SDL_QUIT || e->type == SDL_WINDOWEVENT || e->type == SDL_MOUSEMOTION)
        return true;
    if (!IsKey(e))
        return false;
    SDL_Keycode key = e->key.keysym.sym;
    uint16_t mod = e->key.keysym.mod;
    if ((key == SDLK_RETURN || key == SDLK_F4) && (mod & KMOD_ALT))
        return true;
    if ((key == SDLK_f || key == SDLK_h || key == SDLK_m || key == SDLK_q) && (mod & KMOD_GUI))
        return true;
    return key == SDLK_PRINTSCREEN || key == SDLK_LCTRL || key == SDLK_RCTRL;
}

// Kinds 1 and 5 run the main or double action, kind 3 the alternate one. The toggle and highlight
// group come first whatever the kind, so the action scripts already see their new values. Returns
// whether anything was done.
bool uiActivateItem(MenuItem* item, int kind, int clicks)
{
    if (!item)
        return false;
    lua_State* L = PellixGetLua();
    bool done = false;
    if (item->toggle && L) {
        uiGetGlobal(L, item->toggle);
        // A global that is unset or not a number reads as 0, so the first toggle sets it to 1.
        int value = lua_tonumber(L, -1) == 0 ? 1 : 0;
        lua_pop(L, 1);
        uiSetGlobalInt(item->toggle, value);
        done = true;
    }
    if (item->highlightGroup && L) {
        lua_pushlightuserdata(L, item);
        uiSetGlobal(L, item->highlightGroup);
        done = true;
    }
    if (kind == 1 || kind == 5) {
        uiSetGlobalInt("instanceId", item->instanceId);
        // A double action replaces the plain one. Without it, a second click simply runs the plain
        // action again.
        if ((kind == 5 || clicks == 2) && item->actionDouble) {
            uiRunLuaRef(item->actionDouble);
            return true;
        }
        if (item->action) {
            uiRunLuaRef(item->action);
            done = true;
        }
    } else if (kind == 3) {
        uiSetGlobalInt("instanceId", item->instanceId);
        if (item->actionAlternate) {
            uiRunLuaRef(item->actionAlternate);
            done = true;
        }
    }
    return done;
}

bool uiHandleKeyShortcut(MenuRecord* menu, const SDL_Event* e)
{
    if (e->type != SDL_KEYDOWN || !menu)
        return false;
    const char* name = SDL_GetKeyName(e->key.keysym.sym);
    if (!name || !*name)
        return false;
    // The first usable item in list order takes the key, and upper and lower case don't matter. A
    // disabled item is passed over, so another with the same key can still answer.
    for (MenuItem* item = menu->items; item; item = item->next) {
        if (!item->on || strcasecmp(item->on, name) != 0)
            continue;
        if (!uiClickable(item) || (item->enabled && !uiIsItemEnabled(item)))
            continue;
        uiActivateItem(item, 1, 1);
        return true;
    }
    return false;
}

bool uiHandleEvent(SDL_Event* event)
{
    // With the GUI hidden over the world screen, input goes past the menus altogether.
    if (uiIsGuiHidden() && uiHooks().worldScreenActive())
        return false;
    MenuRect screen;
    uiHooks().virtualScreenSize(&screen.right, &screen.bottom);
    if (MenuRecord* overlay = uiGetOverlayMenu())
        if (uiHandleMenuEvent(overlay, event, screen))
            return true;
    for (int i = uiGetStackDepth() - 1; i >= 0; --i) {
        MenuRecord* menu = uiGetStackMenu(i);
        if (menu && uiHandleMenuEvent(menu, event, screen))
            return true;
    }
    return false;
}

bool uiHandleMenuEvent(MenuRecord* menu, SDL_Event* e, const MenuRect& container)
{
    const UiLuaMenuScope scope(menu ? menu->name : nullptr);
    MenuInputState& in = g_input;
    // While a transition runs, events are swallowed, so nothing can be pressed on a menu that is
    // still moving.
    if (uiIsTransitionRunning())
        return true;
    if (menu->enabled && uiCallLuaInt(menu->enabled) == 0)
        return false;
    if (IsKey(e) && e->key.keysym.sym == SDLK_TAB)
        uiDrawState().hover.frames = uiDrawServices().tooltipDelay();

    MenuRect origin = uiGetMenuOrigin(menu, container);
    origin.left += menu->offsetX;
    origin.right += menu->offsetX;
    origin.top += menu->offsetY;
    origin.bottom += menu->offsetY;
    int x = 0, y = 0;
    bool hasPoint = uiGetEventPosition(e, &x, &y);

    if (e->type == MENU_EVENT_KEYBOARD_HEIGHT) {
        int32_t height = 0;
        memcpy(&height, reinterpret_cast<const char*>(e) + 8, sizeof height);
        MenuInputHooks& h = uiInputHooks();
        // A height of 0 or less means the keyboard is gone, and the picture goes back down.
        if (height <= 0) {
            h.setViewportOffsetY(0);
            return true;
        }
        if (uiDrawState().capturedItem && in.captureMenu == menu) {
            MenuItem* item = uiDrawState().capturedItem;
            int extent = item->type == MENU_ITEM_EDIT ? item->contentExtent : item->height;
            int bottom = h.screenToPixelsY(origin.top + item->y + extent);
            // The bottom of the item is compared with the top of the keyboard in drawable pixels.
            // On a display 1080 high with a keyboard of 400, that top is at 680; an item ending at
            // 700 overlaps by 20, and the view is lifted by 60.
            int overlap = bottom - (h.displayHeightPixels() - h.keyboardToPixels(height));
            if (overlap > 0) {
                h.setViewportOffsetY(overlap + 40);
                return true;
            }
        }
    }

    if (e->type == SDL_MOUSEMOTION) {
        uiHoverPointerMoved(x, y);
        if (!TrackHover(menu, origin, x, y))
            return false;
    }
    if (e->type == SDL_FINGERDOWN)
        uiDrawState().fingerDown = true;
    else if (e->type == SDL_FINGERUP)
        uiDrawState().fingerDown = false;

    if (in.waitingForKey && e->type == SDL_KEYDOWN) {
        int key = e->key.keysym.sym;
        // Escape and keys outside the printable range 33 to 126 are passed on as 0, while the A
        // key gives setKey(97). The wait ends before the script runs, so setKey may start a new
        // one.
        if (key == SDLK_ESCAPE || key < 33 || key > 126)
            key = 0;
        char code[32];
        snprintf(code, sizeof code, "setKey(%d)", key);
        in.waitingForKey = false;
        if (lua_State* L = PellixGetLua()) {
            if (luaL_loadstring(L, code) == LUA_OK)
                uiProtectedCall(L, 0, 0);
            else
                lua_pop(L, 1);
        }
        return true;
    }

    if (e->type == SDL_KEYUP && uiInputHooks().editModeSetting() && EditorKey(e))
        return true;

    // The capture goes before shortcuts, so an item being worked can take a key that would
    // otherwise trigger another item.
    if (in.captureHandler && in.captureMenu == menu && in.captureHandler(menu, origin, e))
        return true;
    if (uiHandleKeyShortcut(menu, e))
        return true;
    if (in.dragHandler && uiDrawState().drag.menu == menu && in.dragHandler(menu, origin, e))
        return true;

    if (hasPoint && (e->type == SDL_MOUSEWHEEL || e->type == kGesturePan) && ScrollAt(menu, origin, e, x, y))
        return true;

    if (hasPoint && IsPressEvent(e)) {
        if (MenuItem* item = uiItemAtPoint(menu, origin, x, y)) {
            // Set before the press so that scripts run by it know which item instance they belong
            // to.
            uiSetGlobalInt("instanceId", item->instanceId);
            if (uiDrawState().debugOverlay)
                EditorPress(item, menu, origin, x, y);
            else
                PressAt(item, menu, origin, x, y, e);
            return true;
        }
    }

    // Comes after the shortcuts, so an item bound to Escape answers before the menu closes.
    if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_ESCAPE && !menu->ignoreEsc && uiGetStackDepth() > 0) {
        std::string name = menu->name ? menu->name : "";
        uiPopMenu(name.c_str());
        return true;
    }

    // A modal menu stops what it didn't use from reaching the menus below; a menu that isn't modal
    // lets it go on.
    if (uiVariantInt(menu->modal))
        return !uiIsPassThroughEvent(e);
    return false;
}

void uiPressItem(MenuItem* item, const MenuRect& origin, int x, int y, SDL_Event* e)
{
    MenuInputState& in = g_input;
    MenuInputHooks& h = uiInputHooks();
    if (!item || item->type == MENU_ITEM_LABEL)
        return;
    in.lastPressed = item;
    // Sets the item, its menu, the handler and the press point together. A null handler captures
    // the item without routing events to it yet.
    auto capture = [&](MenuEventHandler handler) {
        uiCaptureItem(item, item->menu, handler);
        in.capturePos[0] = x;
        in.capturePos[1] = y;
    };
    switch (item->type) {
    case MENU_ITEM_TEXT:
        capture(nullptr);
        if (item->action)
            h.setMenuClick();
        // The text handler is installed only when the scroll bar did not take the press. Lists
        // follow the same order.
        if (!uiScrollBarPress(item, origin, x, y))
            in.captureHandler = &uiTextPressHandler;
        break;
    case MENU_ITEM_BUTTON:
        item->holdCounter = 1;
        if (!uiClickable(item))
            return;
        capture(&uiButtonHandler);
        if (item->action || item->toggle) {
            h.setMenuClick();
            uiDrawServices().playSound(item->sound ? item->sound : "GAM_09");
        }
        break;
    case MENU_ITEM_LIST:
        capture(nullptr);
        if (!uiScrollBarPress(item, origin, x, y)) {
            in.captureHandler = &uiListHandler;
            uiListHandler(item->menu, origin, e);
        }
        break;
    case MENU_ITEM_EDIT:
        // With a touch device, a plain mouse press doesn't open the field for editing, but a tap
        // does.
        if (h.touchPlatform() && e->type == SDL_MOUSEBUTTONDOWN)
            return;
        {
            int point[2] = {x, y};
            uiBeginEdit(item, origin, point);
        }
        break;
    case MENU_ITEM_SLIDER:
        capture(&uiSliderHandler);
        uiSetSliderFromPoint(x, origin);
        uiDrawServices().playSound("GAM_09");
        break;
    case MENU_ITEM_HANDLE:
        capture(&uiHandleDragHandler);
        break;
    case MENU_ITEM_MAP: {
        bool leftDown = e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT;
        bool twice = (leftDown && e->button.clicks == 2) || e->type == kGestureDoubleTap;
        // The double action returns before the capture, so the second click doesn't also start a
        // map drag.
        if (twice && item->actionDouble) {
            uiRunItemAction(item, item->actionDouble);
            return;
        }
        capture(&uiMapHandler);
        if (item->action && leftDown) {
            // Coordinates are relative to the map's own corner: a press at 150 with the origin at
            // 20 and the item at 30 gives 100.
            uiSetGlobalInt("eventXCoord", x - item->x - origin.left);
            uiSetGlobalInt("eventYCoord", y - item->y - origin.top);
            uiRunItemAction(item, item->action);
        }
        break;
    }
    default: break;
    }
}
