#pragma once
// The inventory screen: what the menus call of it so far.

#include "pellix/base/CRect.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenInventory : public CTarvonEngine {
public:
    // The encumbrance figures of the screen's character.
    void DrawEncumbrance(const CRect& rect);
};
