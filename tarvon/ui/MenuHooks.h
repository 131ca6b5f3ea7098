#pragma once
// What the menu core needs from neighbours that live elsewhere (resource
// manager, settings, display, pointer, input dispatch). Each hook has a
// working default; start-up or the neighbour installs the real one, tests
// install fakes.

#include <string>

struct MenuRecord;

enum : int {
    RES_TYPE_MENU = 1032, // extension "menu"
    RES_TYPE_LUA = 1033,  // extension "lua"
};

struct MenuHooks {
    // Text of the resource (name, type); false when it does not exist.
    bool (*fetchResource)(const char* name, int type, std::string* text);
    // Stores edited menu text as an override file of the resource.
    bool (*writeOverride)(const char* name, int type, const std::string& text);
    // An error message box (title, text).
    void (*errorBox)(const char* title, const char* text);
    // "Program Options"/"Debug Mode" (default 0).
    int (*debugMode)();
    // Title of error boxes: the engine's display name.
    const char* (*engineName)();
    // A modal menu was pushed: default cursor, system pointer shown.
    void (*showDefaultPointer)();
    // A menu leaves the stack by name: clear the input state tied to it.
    void (*menuLeaving)(MenuRecord* menu);
    // Whether the world screen is the active screen; and re-clamping its
    // view after the GUI margins changed.
    bool (*worldScreenActive)();
    void (*reapplyWorldView)();
    // Size of the virtual screen that menus are placed on.
    void (*virtualScreenSize)(int* width, int* height);
};

MenuHooks& uiHooks();
// Puts every hook back to its default.
void uiResetHooks();
