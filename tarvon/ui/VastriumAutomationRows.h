#pragma once
// Geometry and matching behind the automation functions: menu items by
// text or cell animation, and the rows of list items laid out as the list
// drawing lays them out, to find the point a click on a row must hit.

#include "tarvon/ui/MenuTypes.h"

// (0, 0, virtual screen width, virtual screen height).
MenuRect uiVirtualScreenRect();

// The item's text option equals the text without regard to case; a number
// is a string reference and compared by its text.
bool uiItemTextEquals(MenuItem* item, const char* text);
// The item's cell animation reads as the name, without regard to case.
bool uiItemCevIs(MenuItem* item, const char* name);

// Reply n (from 1) of the dialog menu "WORLD_DIALOG": the centre of the
// first column of the n-th row counted across all of its lists, in virtual
// screen coordinates (menu offset included). False when there is none.
bool uiFindDialogueOptionPoint(int reply, int* x, int* y);
// The first row on the stack (top menu first) with a cell whose text
// equals the text (" ": any cell with a text option); the cell to click is
// the row's first, or the first whose animation is `cev` (and whose
// sequence equals `sequence` unless it is -1). Virtual coordinates.
bool uiFindListRowPoint(const char* text, const char* cev, int sequence, int* x, int* y);
