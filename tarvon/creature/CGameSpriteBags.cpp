// Bags a creature carries that may not come with it.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/rules/CItem.h"

namespace {

constexpr uint16_t kItemTypeBag = 36;
constexpr int kFirstCarriedSlot = 10;

} // namespace

void CGameSprite::RemoveItemsOfType36()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (item == nullptr || item->GetItemType() != kItemTypeBag)
            continue;
        if (slot < kFirstCarriedSlot)
            UnequipSlot(slot, 0);
        if (slot == m_nSelectedWeaponSlot)
            SetSelectedWeapon(kSlotFist, 0);
        m_items[slot] = nullptr;
        delete item;
    }
}
