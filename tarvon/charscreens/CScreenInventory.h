#pragma once
// The inventory screen: what the menus call of it so far.

#include "pellix/base/CRect.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CItem;

class CScreenInventory : public CTarvonEngine {
public:
    CScreenInventory() : CTarvonEngine(kFullKeyTable) {}
    ~CScreenInventory() override;
    // The notice on entering the screen: outside a session, while the
    // difficulty multiplier is 0 or more, the inventory's error text shows
    // the difficulty warning.
    void MaybeShowInventoryError();
    // Sets the error text the inventory menu shows ("TEXT_inventoryError")
    // to the reference's text, empty for -1, and plays its sound.
    void ShowInventoryError(uint32_t strref);
    // The item held by the pointer; owned.
    CItem* m_pTempItem = nullptr;
    // The encumbrance figures of the screen's character.
    void DrawEncumbrance(const CRect& rect);
    // The creature item slot behind a paper-doll button (1 to 45); -1 for
    // the buttons without a slot and for other numbers.
    static int32_t GetSlotFromButton(int32_t nButton);
    // The paper-doll button an item goes to by its type (30, the first
    // backpack button, for items that have no place of their own).
    static int32_t FindSlotForItem(const CItem* item);
    // The item type's drop sound (put down) or take sound (taken up).
    static void PlayItemSound(CItem* item, bool taken);
};
