#pragma once
// Drawing of the open menus: the render pass, one menu, one item with its
// layers, rectangle styles, fills, highlight bars, glows and progress bars.
// Rectangles written {x, y, width, height} are GuiClip values (virtual units).

#include "libgui/GuiDraw.h"
#include "tarvon/ui/MenuTypes.h"

#include <cstdint>
#include <string>

// Once per frame, after the active screen drew itself.
void uiRender();
void uiDrawMenu(MenuRecord* menu, const MenuRect& screen);
// False, drawing nothing, when the item is disabled.
bool uiDrawItem(MenuItem* item, int originX, int originY, const GuiClip& clip, int alpha, MenuRecord* menu);

// Styles 0-5 ("BOX1" ... "BOX5", "BOX8"); any other number draws style 0.
void uiDrawBox(int style, const GuiClip& rect, int alpha, const GuiClip& clip);
// Blended fill of the rectangle cut to the clip, in the colour's own alpha.
void uiFillRect(const GuiClip& rect, uint32_t color, const GuiClip& clip);
void uiDrawHighlightBar(const GuiClip& rect, const GuiClip& clip);
void uiDrawGlow(const MenuRect& rect, bool pulsing);
// Fraction in percent; colours as read from the item.
void uiDrawProgressBar(const MenuRect& rect, int percent, uint32_t color, uint32_t fullColor, bool greyscale);
// An opaque-colour strip over the rectangle, blended (one, one minus source alpha).
void uiDrawEditorBar(const MenuRect& rect, uint32_t color);
void uiSetHighlightColors(uint32_t left, uint32_t middle, uint32_t right);

// Item text: point size after the zoom (and, for buttons, the language's
// font rule); 0 stays 0 here.
int uiItemPointSize(const MenuItem* item, bool buttonRule);
// The item's text: a number is a string reference; false when it has none.
bool uiItemText(const MenuItem* item, std::string* text);

// Intersection of two {x, y, width, height} rectangles (empty: width or height 0).
GuiClip uiIntersectClip(const GuiClip& a, const GuiClip& b);
