#pragma once
// The menus' inventory drag picks an item onto the pointer through the
// inventory screen's held item and the game's item moves.

#include <string>

// Picks the item behind an inventory button (paper doll 1 to 29, backpack
// 30 to 45) of the inventory screen's character onto the pointer, count of
// a stack at most; false when the pointer holds nothing afterwards. Gives
// the icon and the count drawn with it (a stack's size, or the charges of
// an item that has them).
bool HookPickInventoryItem(int button, int count, std::string* icon, int* shownCount);
