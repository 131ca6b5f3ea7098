#pragma once
// The layers of one item that have their own files (drawing internals).

#include "libgui/GuiDraw.h"
#include "tarvon/ui/MenuTypes.h"

// springAllowed is cleared when the item's scroll function took over.
void uiDrawItemText(MenuItem* item, const GuiClip& rect, const GuiClip& clip, int alpha, bool* springAllowed);
void uiDrawItemEdit(MenuItem* item, const GuiClip& rect, int alpha);
void uiDrawItemCell(MenuItem* item, const GuiClip& rect, const GuiClip& clip, int alpha);
// The cell frame a button, slot or other item shows now.
int uiItemCellFrame(MenuItem* item);
