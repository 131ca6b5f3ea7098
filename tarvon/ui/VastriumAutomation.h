#pragma once
// The Lua functions an automation script drives the game with: finding menu
// items, typing into edit fields, scrolling lists, and posting synthetic
// pointer and key events into the platform's event queue, so that they
// travel the same road as real input.

#include <string>

struct lua_State;
union SDL_Event;
struct MenuItem;

// What these functions reach outside the menu system. Each entry has a
// working default (the platform queue, the application's display, the
// string table); the world entries are empty until the game fills them, and
// an empty entry makes its function do nothing.
struct VastriumAutomationServices {
    // Puts one event into the platform queue.
    void (*pPostEvent)(SDL_Event& event) = nullptr;
    // Virtual screen point to window pixels.
    void (*pVirtualToWindow)(int x, int y, int* windowX, int* windowY) = nullptr;
    // Text of a string reference.
    bool (*pFetchString)(int strref, std::string* text) = nullptr;
    // Scrolls a list item by an amount (positive: content moves down).
    void (*pScrollItem)(MenuItem* item, int amount) = nullptr;
    // Height of a dynamic-height list row: the tallest text of its cells.
    int (*pRowTextHeight)(MenuItem* list) = nullptr;
    // A world point of the current area in window pixels; false without an
    // area.
    bool (*pWorldToWindow)(int x, int y, int* windowX, int* windowY) = nullptr;
    // The point of a world object found by script name; false when none.
    bool (*pFindObjectPoint)(const char* scriptName, int* x, int* y) = nullptr;
    // Moves the area view (smooth scrolling) to centre that object.
    void (*pLookAtObject)(const char* scriptName) = nullptr;
    // Whether the object found by script name is in the selection group
    // (1) or not (0); -1 when there is no such object.
    int (*pObjectSelected)(const char* scriptName) = nullptr;
};
void uiSetAutomationServices(const VastriumAutomationServices& services);
// The defaults back (tests).
void uiResetAutomationServices();
const VastriumAutomationServices& uiGetAutomationServices();

// Registers the fifteen Vastrium_ automation functions, the three queries
// of this system's own scenarios (Vastrium_GetObjectPoint,
// Vastrium_WorldToWindow, Vastrium_IsObjectSelected), their key press
// with Ctrl held (Vastrium_PressKeyWithCtrl) and a key held over frames
// (Vastrium_HoldKeyboardButton(name, down)).
void uiRegisterAutomationFunctions(lua_State* L);

// The synthetic events (also used by the menus' own tests).
void uiPostClick(int windowX, int windowY);
void uiPostRightClick(int windowX, int windowY);
void uiPostMotion(int windowX, int windowY);
void uiPostKey(int keyCode);
// Key code of a key name as the play tests' key press takes it: a named
// key (escape, space, return, the arrows, F1 to F12, ...; any case), any
// other text the code of its first byte.
int uiKeyCodeForName(const char* name);
// The scenario-only key calls (held keys, Ctrl presses) know the same
// named keys; a longer name that is no key gives 0 and one log line.
int uiScenarioKeyCode(const char* name);
