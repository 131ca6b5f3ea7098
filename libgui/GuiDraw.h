#pragma once
// The drawing services the font code uses, gathered in one table: the thin
// screen-side wrappers over the draw layer (sheet textures, textured and
// filled rectangles, the font program, projections and pixel conversions).
// The default table goes to the draw layer; tests may install their own
// table to keep sheets in memory and read them back.

#include <cstdint>

// A clip rectangle as (x, y, width, height) in drawable pixels.
struct GuiClip {
    int x, y, width, height;
};

struct GuiDrawOps {
    bool (*isReady)();
    // A one-byte (luminance) sheet texture with nearest filtering and
    // clamping, storage only; returns its slot (0 when none is free).
    int (*createSheet)(int width, int height);
    // Bind the sheet and replace a rectangle of it with width x height bytes.
    void (*uploadSheet)(int slot, int x, int y, int width, int height, const uint8_t* pixels);
    void (*releaseSheet)(int slot);
    // Queue the sheet rectangle (tx, ty, width, height) at (x, y), clipped to
    // clip (or to its own rectangle when clip is null).
    void (*blit)(int slot, int x, int y, int tx, int ty, int width, int height, int sheetWidth, int sheetHeight,
                 const GuiClip* clip);
    // An untextured rectangle in the current colour, intersected with clip.
    void (*fillRect)(int x, int y, int width, int height, const GuiClip* clip);
    // Sets the draw colour (red in bits 0-7, alpha 24-31); returns the old one.
    uint32_t (*color)(uint32_t colour);
    // Push the draw state and select the font program with blending
    // (source alpha, one minus source alpha); endFont pops the state.
    void (*beginFont)();
    void (*endFont)();
    // Blending on with (one, one minus source alpha), as text callers draw.
    void (*blendPremultiplied)();
    void (*pushState)();
    void (*popState)();
    // Virtual units to drawable pixels and back.
    float (*toPixelsX)(float length);
    float (*toPixelsY)(float length);
    float (*fromPixelsX)(float length);
    float (*fromPixelsY)(float length);
    // Rectangle (x, y, width, height) from virtual units to drawable pixels.
    void (*rectToPixels)(const GuiClip* source, GuiClip* destination);
    void (*useScreenProjection)();
    void (*useVirtualProjection)();
    // The menus' backing box (rectangle style 1) with the given value.
    void (*drawBox)(int x, int y, int width, int height, int style, int value);
};

// The table in use.
const GuiDrawOps& GuiDraw();
// Replace the table (tests); nullptr returns to the default.
void GuiSetDrawOps(const GuiDrawOps* ops);
// The default table (over the draw layer).
const GuiDrawOps& GuiDefaultDrawOps();

// The menus' backing box behind text (rectangle style 1): drawn by the menu
// code, which installs its drawer here; without one no box is drawn.
using GuiBoxDrawer = void (*)(int x, int y, int width, int height, int style, int value);
void GuiSetBoxDrawer(GuiBoxDrawer drawer);
GuiBoxDrawer GuiGetBoxDrawer();
