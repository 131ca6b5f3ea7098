#pragma once
// Menu input: the event dispatch over the overlay and the stack, the press
// step by item type, the one capture with its handler, slot drag and drop,
// hover and the menu editor's keys. Events are the platform's SDL events;
// the active screen's pre-filter hands each one to uiHandleEvent.

#include "tarvon/ui/MenuTypes.h"

#include <cstdint>
#include <string>

union SDL_Event;

enum : uint32_t {
    // Sent by the platform's view controller when the on-screen keyboard's
    // height changes; the height (pixels, never negative) is the 32-bit word
    // right after the type and time stamp.
    MENU_EVENT_KEYBOARD_HEIGHT = 0x107,
    // Sent by the application once per update so held presses can act.
    MENU_EVENT_FRAME = 0x8002,
};

// A capture or drag handler: the menu, the menu's placed rectangle (its
// left and top are the origin items are moved by) and the event; returns
// whether the event was consumed.
using MenuEventHandler = bool (*)(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);

// Editor edge flags of the capture.
enum : int {
    MENU_EDGE_MOVE = 1,
    MENU_EDGE_LEFT = 2,
    MENU_EDGE_RIGHT = 4,
    MENU_EDGE_TOP = 8,
    MENU_EDGE_BOTTOM = 16,
};

// One set for the whole menu system. What drawing also reads (captured
// item, editor flags, finger down, hover tooltip, slot drag) lives in
// MenuDrawState, written by input.
struct MenuInputState {
    // Capture (the captured item is uiDrawState().capturedItem).
    MenuRecord* captureMenu = nullptr;
    MenuEventHandler captureHandler = nullptr;
    int capturePos[2] = {0, 0}; // grab offset, press point or saved value

    // Slot drag and drop (menu, icon, rectangle and figures in uiDrawState().drag).
    MenuEventHandler dragHandler = nullptr;
    MenuItem* dragItem = nullptr;
    int dragGrab[2] = {0, 0};
    bool dragMoved = false;

    MenuItem* hoverItem = nullptr;
    bool waitingForKey = false;
    MenuItem* lastEdited = nullptr;
    int lastEditedArea[4] = {0, 0, 0, 0};
    MenuItem* lastPressed = nullptr;
};

MenuInputState& uiInput();

// Dispatch.
bool uiHandleEvent(SDL_Event* event);
bool uiHandleMenuEvent(MenuRecord* menu, SDL_Event* event, const MenuRect& container);
// The event's point in virtual screen coordinates; false for events
// without one.
bool uiGetEventPosition(const SDL_Event* event, int* x, int* y);
MenuItem* uiItemAtPoint(MenuRecord* menu, const MenuRect& origin, int x, int y);
bool uiIsPassThroughEvent(const SDL_Event* event);
bool uiActivateItem(MenuItem* item, int kind, int clicks);
bool uiHandleKeyShortcut(MenuRecord* menu, const SDL_Event* event);
void uiPressItem(MenuItem* item, const MenuRect& origin, int x, int y, SDL_Event* event);
void uiResetInputState();
// The menu's placed rectangle in the virtual screen, offset included.
MenuRect uiMenuPlacement(const MenuRecord* menu);
MenuRect uiItemRect(const MenuItem* item, const MenuRect& origin);
// Capture without changing the press point / with the handler only.
void uiCaptureItem(MenuItem* item, MenuRecord* menu, MenuEventHandler handler);
void uiReleaseCapture();
// Clears the capture, drag and hover state tied to a menu that leaves.
void uiInputMenuLeaving(MenuRecord* menu);

// Slot drag and drop.
int uiBeginInventoryDrag(int slot, int count);
bool uiBeginSlotDrag(MenuItem* slot, const MenuRect& origin, int x, int y, SDL_Event* event);
bool uiSlotDragHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiSlotAlternateHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);

// Capture handlers.
bool uiEditKeyHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiTextPressHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiButtonHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiSimpleDragHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiListHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiSliderHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiHandleDragHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiMapHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiScrollArrowHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiScrollThumbHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiEditorHoverHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiEditorDragHandler(MenuRecord* menu, const MenuRect& origin, SDL_Event* event);
bool uiDragScroll(const MenuRect& origin, SDL_Event* event);
void uiSetSliderFromPoint(int x, const MenuRect& origin);

// Edit fields.
void uiFocusTextEdit(const char* name);
void uiBeginEdit(MenuItem* item, const MenuRect& origin, const int* point);
void uiEndEdit();
bool uiIsEditFocused();
// The text with the insertion before character `position`; the text
// unchanged when both together exceed 8191 bytes.
std::string uiInsertText(const std::string& text, int position, const std::string& insertion);
std::string uiDeleteChars(const std::string& text, int index, int count);
int uiUtf8Length(const std::string& text);
void uiEditInsertText(const std::string& insertion, const MenuRect& origin);
void uiPlaceEditCursor(MenuItem* item, const MenuRect& origin, int x, int y);

// Lists and scroll bars.
bool uiScrollBarPress(MenuItem* item, const MenuRect& origin, int x, int y);
// Whether a point falls on an arrow or the thumb of a working scroll bar.
bool uiScrollBarHit(const MenuItem* item, const MenuRect& origin, int x, int y);
int uiListRowAtPoint(MenuItem* list, int x, int y, const MenuRect& origin);
int uiListPress(MenuItem* list, const MenuRect& origin, const SDL_Event* event);
// The name of a list's Lua state table ("list" + address of its table field).
std::string uiListTableName(const MenuItem* list);
