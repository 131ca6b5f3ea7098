#pragma once
// Slot icons, the dragged icon and the menu tooltips.

#include "libgui/GuiDraw.h"
#include "tarvon/ui/MenuTypes.h"

#include <cstdint>

// flags bit 0 darkens, bit 1 lightens and tones the icon.
void uiDrawSlotIcon(int x, int y, const MenuRect& slot, const char* icon, uint32_t flags, int count, bool showCount,
                    int usages, bool showUsages, const MenuRect& clip, int alpha);
void uiDrawDraggedSlot(const MenuRect& screen);

void uiShowItemTooltip(MenuItem* item, const MenuRect& itemRect, int alpha);
// Kinds: 0 at the point, 1 below, 2 right, 3 above the rectangle.
void uiDrawTooltip(int x, int y, const char* text, int kind, const MenuRect& rect, const MenuRect& screen, int alpha);
// Where a tooltip goes that does not fit its kind's place.
MenuRect uiPlaceTooltipFallback(const MenuRect& rect, int screenRight, int width, int height);
// The box the placement chooses (no drawing).
MenuRect uiPlaceTooltip(int x, int y, int kind, const MenuRect& rect, const MenuRect& screen, int width, int height);
void uiDrawTooltipBox(const char* text, int left, int top, int right, int bottom, int alpha);
void uiDrawTooltipFrame(const GuiClip& rect, int alpha, const GuiClip& clip);
void uiFlushTooltips();
// Layer of every drawn item: takes the hover text when the pointer is on it.
void uiCaptureHoverTooltip(MenuItem* item, const MenuRect& itemRect);
