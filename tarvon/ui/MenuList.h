#pragma once
// List rows, scrolling, the scroll bar and the spring that pulls an
// over-scrolled item back into range.

#include "libgui/GuiDraw.h"
#include "tarvon/ui/MenuTypes.h"

struct MenuScrollBarGeometry {
    MenuRect upArrow, trough, downArrow, thumb;
};

// Draws the rows of a list with a table function (rectangle: the list's area
// moved by the origin). False when the list's scroll function took over
// the scroll position this frame.
bool uiDrawListRows(MenuItem* list, const GuiClip& rect, int alpha, MenuRecord* menu);
// Scrolls by a real amount of pixels (positive moves the content down).
void uiScrollItem(MenuItem* item, float amount);
// Runs the item's scroll function; false when it took over the position.
bool uiCallScrollbarFunc(MenuItem* item);
// Height of the item's own text (its text option, else its variable) in
// its font, wrapped to the width less a scroll bar; 0 when it has none.
int uiMeasureItemText(const MenuItem* cell, int width);
// Height of a text in a font by name at the item's point size (10 when 0);
// a font that does not load counts one line of that size per line.
int uiMeasureTextHeight(const MenuItem* item, const char* fontName, const char* text, int width);
MenuScrollBarGeometry uiScrollBarGeometry(const MenuItem* item, const GuiClip& rect);
inline MenuScrollBarGeometry uiScrollBarGeometry(const MenuItem* item, const MenuRect& rect)
{
    return uiScrollBarGeometry(item, GuiClip{rect.left, rect.top, rect.Width(), rect.Height()});
}
// The scroll bar (when shown), the arrow repeat and the spring.
void uiDrawScrollBar(MenuItem* item, const GuiClip& rect, bool springAllowed);
// One frame of the spring on the scroll position.
int uiSpringStep(int position, int step, int areaHeight, int extent);
