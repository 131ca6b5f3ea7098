// Finding a named item on a creature: in its slots, or inside the bags it
// carries (a bag keeps its contents in the store of its own name).

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

namespace {
constexpr int kFirstBackpackSlot = 18;
constexpr int kLastBackpackSlot = 34;
constexpr int kFirstWeaponSlot = 35;
constexpr uint16_t kItemTypeBag = 36;
} // namespace

int32_t CGameSprite::FindItemSlot(const CResRef& name, int32_t n, int32_t bSkipBackpack, int32_t bSelectedWeaponOnly)
{
    int32_t seen = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (bSkipBackpack && slot >= kFirstBackpackSlot && slot <= kLastBackpackSlot)
            continue;
        if (bSelectedWeaponOnly && slot >= kFirstWeaponSlot && slot != m_nSelectedWeaponSlot)
            continue;
        if (m_items[slot] && m_items[slot]->GetResRef() == name && seen++ == n)
            return slot;
    }
    return -1;
}

int32_t CGameSprite::FindItemInBags(const CResRef& name, int32_t count, int32_t bIdentifiedOnly)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return -1;
    int32_t wanted = count < 1 ? 1 : count;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* bag = m_items[slot];
        if (!bag || bag->GetItemType() != kItemTypeBag)
            continue;
        wanted -= game->CountItemsInStore(bag->GetResRef(), name.GetResRefStr(), bIdentifiedOnly);
        if (wanted <= 0)
            return slot;
    }
    return -1;
}
