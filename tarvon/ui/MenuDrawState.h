#pragma once
// State the render pass shares with input: the captured item, the debug
// overlay and editor flags, the hover tooltip, the forced-top tooltip queue
// and the slot drag. Main thread only; input writes, drawing reads.

#include "tarvon/ui/MenuTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct MenuHoverTooltip {
    int pointerX = -1, pointerY = -1;
    int frames = 0;
    bool shown = false;
    std::string text; // empty: none
    MenuRect rect;
    std::string lastShown; // the tooltip sound plays once per new text
};

struct MenuForcedTooltip {
    MenuItem* item = nullptr;
    MenuRect rect;
    int alpha = 255;
};

struct MenuSlotDrag {
    MenuRecord* menu = nullptr;
    std::string icon;
    MenuRect rect; // relative to the menu's origin
    int count = 0;
    int usages = 0;
};

struct MenuDrawState {
    MenuItem* capturedItem = nullptr;
    bool debugOverlay = false;
    // Editor: bit 0 move, 1 left, 2 right, 3 top, 4 bottom edge dragged;
    // near-edge flags left, top, right, bottom.
    int editorEdges = 0;
    bool nearEdge[4] = {false, false, false, false};
    // The last touch event seen by the dispatch was a finger going down.
    bool fingerDown = false;
    MenuHoverTooltip hover;
    std::vector<MenuForcedTooltip> forcedTop; // emptied each frame
    MenuSlotDrag drag;
    uint32_t highlightColors[3] = {0xCC000088u, 0x88000088u, 0x00000088u};
};

MenuDrawState& uiDrawState();
// Back to the start-of-run values (tests, interface reload).
void uiResetDrawState();
// Pointer motion: hides the hover tooltip and restarts its delay.
void uiHoverPointerMoved(int x, int y);
