#pragma once
// What menu input needs from neighbours: the display's conversions, the
// pointer object, platform text input and clipboard, the game's inventory
// and the edit fields' text measuring. Each hook has a working default;
// the application installs the real ones (uiInstallEngineWiring), tests
// install fakes. Sounds and the tooltip delay are the drawing services'
// (MenuDrawServices), scrolling is the list drawing's (MenuList).

#include "tarvon/ui/MenuTypes.h"

#include <string>

union SDL_Event;

struct MenuInputHooks {
    // Display: window point to virtual screen (in place); window size in
    // window points; virtual y to drawable pixels; drawable height; the
    // keyboard height to pixels; the vertical viewport offset (pixels).
    void (*windowToScreen)(int* x, int* y);
    void (*windowSize)(int* width, int* height);
    int (*screenToPixelsY)(int y);
    int (*displayHeightPixels)();
    int (*keyboardToPixels)(int height);
    void (*setViewportOffsetY)(int offset);
    // The application's last pointer position (virtual screen); by default
    // the last motion the menus saw.
    void (*lastPointer)(int* x, int* y);

    // Settings read where used.
    int (*editModeSetting)();
    bool (*touchPlatform)();   // the platform has touch input at all

    // Pointer object.
    void (*setMenuClick)();
    void (*clearPointerPressed)();
    // The party member at a portrait index sets the pointer; false when the
    // member does not resolve.
    bool (*portraitCursor)(int portraitIndex);

    // Platform queue and text input.
    void (*pushPlatformEvent)(const SDL_Event& event);
    void (*startTextInput)();
    void (*stopTextInput)();
    bool (*getClipboard)(std::string* text);
    void (*setClipboard)(const char* text);
    // The world screen's two stored input values.
    void (*clearWorldInput)();
    // The world map screen follows a map drag.
    void (*mapMouseMove)(int x, int y);

    // Picks the inventory slot's item onto the pointer; false when the
    // pointer holds nothing. Gives the icon and the count drawn with it.
    bool (*pickInventoryItem)(int slot, int count, std::string* icon, int* shownCount);

    // Edit field text: font "NORMAL" at the item's point size (the drawing's
    // rule) in the rectangle, with its aligns.
    int (*textLineCount)(const MenuItem* item, const char* text, const MenuRect& rect);
    int (*textHeight)(const MenuItem* item, const char* text, int width);
    int (*textHitTest)(const MenuItem* item, const char* text, const MenuRect& rect, int x, int y);
};

MenuInputHooks& uiInputHooks();
void uiResetInputHooks();
