#pragma once
// What the menus need from the layers around them: cell animations, images
// and bitmaps by name (by default the video layer's, MenuDrawImages),
// texture pages, the string table,
// the game options it reads, the touch-interface flag and the tooltip sound;
// and the neighbouring game objects that draw into items. Each entry has a
// working default (nothing found, settings-store values); the application
// installs the real ones and tests install fakes.

#include "tarvon/ui/MenuTypes.h"

#include <cstdint>
#include <string>

class CVasGame;
class CScreenWorld;
class CScreenMap;
class CScreenWorldMap;
class CScreenInventory;

// A frame of a cell animation or an image: size and centre point;
// width and height -1 when there is no such frame.
struct MenuFrame {
    int width = -1, height = -1;
    int centerX = 0, centerY = 0;
    bool Exists() const { return width != -1 || height != -1; }
};

// Image drawing flags used by the menus.
enum : uint32_t {
    MENU_DRAW_TRANSPARENT = 0x1,
    MENU_DRAW_ALPHA = 0x2,
    MENU_DRAW_STRETCH = 0x8000,
    MENU_DRAW_BORDER = 0x4000,
    MENU_DRAW_TINT = 0x20000,
    MENU_DRAW_GREYSCALE = 0x80000,
    MENU_DRAW_SEPIA = 0x2000000,
};

struct MenuDrawServices {
    // Cell animations (type 1000): a handle, or null when missing.
    void* (*findCell)(const char* name);
    int (*cellSequenceCount)(void* cell);
    MenuFrame (*cellFrame)(void* cell, int sequence, int frame);
    // Draws the frame with its centre point at (x, y), cut to clip; with
    // MENU_DRAW_STRETCH it fills `destination` instead of its own size.
    // tint is the cell's tint colour for the draw (0: white); a paletted
    // frame takes it only with MENU_DRAW_TINT, a texture-page frame always.
    void (*drawCell)(void* cell, int sequence, int frame, int x, int y, const MenuRect& clip,
                     const MenuRect& destination, uint32_t flags, uint32_t tint, int alpha);
    // A PNG (type 1035) of that name, else a mosaic (type 1004); null when neither.
    void* (*findImage)(const char* name);
    MenuFrame (*imageSize)(void* image);
    void (*drawImage)(void* image, int x, int y, const MenuRect& clip, uint32_t flags, uint32_t color);
    // BMP resources (type 1); a bitmap object is also what a bitmap
    // resource function returns as light user data.
    void* (*findBitmap)(const char* name);
    void (*drawBitmapStretched)(void* bitmap, const MenuRect& destination, const MenuRect& clip);
    // A texture page resource (type 1028) bound to a draw-layer slot with
    // nearest filtering; its size in texels. 0 when it cannot be loaded.
    int (*texturePage)(const char* name, int* width, int* height);
    // The string table's text of a string reference as shown; false when
    // the table has no such entry (the text may still say so).
    bool (*fetchString)(int strref, std::string* text);
    // Game options: tooltip delay in frames (99 = never), font zoom percent.
    int (*tooltipDelay)();
    int (*fontZoom)();
    bool (*isTouchUI)();
    // Plays a sound resource for the interface: button and slider sounds,
    // the library's PlaySound and the tooltip's "PAPER" (by default on the
    // mixer's channel 5, not positioned, fire and forget).
    void (*playSound)(const char* resource);
    // The application's default font name.
    const char* defaultFont;

    // Objects that draw into items; null: that layer draws nothing.
    CVasGame* game;
    CScreenWorld* worldScreen;
    CScreenMap* areaMapScreen;
    CScreenWorldMap* worldMapScreen;
    CScreenInventory* inventoryScreen;
};

MenuDrawServices& uiDrawServices();
void uiResetDrawServices();

// The tooltip's click sound ("PAPER").
void uiPlayMenuClickSound();
