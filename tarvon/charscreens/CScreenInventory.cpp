#include "tarvon/charscreens/CScreenInventory.h"

#include "tarvon/rules/CItem.h"

CScreenInventory::~CScreenInventory()
{
    delete m_pTempItem;
}

// No character is shown yet.
void CScreenInventory::DrawEncumbrance(const CRect&) {}

int32_t CScreenInventory::GetSlotFromButton(int32_t nButton)
{
    // Buttons 1 to 29; 30 to 45 are the backpack slots 18 to 33.
    static const int8_t kSlots[29] = {35, 36, 37, 38, 15, 16, 17, -1, -1, -1, 1, 5, 6, 0, 11,
                                      12, 13, -1, -1, -1, 2,  7,  8,  4,  3, 9, -1, -1, -1};
    if (nButton >= 1 && nButton <= 29)
        return kSlots[nButton - 1];
    if (nButton >= 30 && nButton <= 45)
        return 18 + (nButton - 30);
    return -1;
}
