#pragma once
// The inventory screen: what the menus call of it so far.

#include "pellix/base/CRect.h"

class CScreenInventory {
public:
    // The encumbrance figures of the screen's character.
    void DrawEncumbrance(const CRect& rect);
};
