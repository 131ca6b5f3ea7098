// Bags a creature carries (item type 36): their contents are the game's
// stores of the same name, reached bag after bag in slot order; and the
// bags that may not come with a creature.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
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
        // Unequipping and moving the selection to the fist slot both come before the delete, while
        // the slot still holds a live item.
        if (slot < kFirstCarriedSlot)
            UnequipSlot(slot, 0);
        if (slot == m_nSelectedWeaponSlot)
            SetSelectedWeapon(kSlotFist, 0);
        m_items[slot] = nullptr;
        delete item;
    }
}

namespace {

// Gives an invalid name for a slot out of range, an empty slot or an item of another type, so
// callers need only test IsValid.
CResRef BagInSlot(const CGameSprite& creature, int32_t slot)
{
    if (slot < 0 || slot >= CGameSprite::kSlotCount)
        return CResRef();
    const CItem* item = creature.m_items[slot];
    return item != nullptr && item->GetItemType() == kItemTypeBag ? item->GetResRef() : CResRef();
}

} // namespace

int32_t CGameSprite::CountItemsInBags(const CResRef& name)
{
    CVasGame* game = GameGetGame();
    int32_t count = 0;
    for (int slot = 0; game != nullptr && slot < kSlotCount; ++slot)
        if (const CResRef bag = BagInSlot(*this, slot); bag.IsValid())
            count += game->CountItemsInStore(bag, name.GetResRefStr(), 0);
    return count;
}

// A slot of -1 tries the bags in order until one accepts the item; any other value names the
// single bag to try, with no fallback to the rest.
int32_t CGameSprite::AddItemToBags(CItem& item, int32_t slot)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    int32_t refusal = -1;
    if (slot != -1) {
        const CResRef bag = BagInSlot(*this, slot);
        return bag.IsValid() ? game->AddItemToBag(bag, item, refusal) : 0;
    }
    for (int at = 0; at < kSlotCount; ++at)
        if (const CResRef bag = BagInSlot(*this, at); bag.IsValid() && game->AddItemToBag(bag, item, refusal))
            return 1;
    return 0;
}

int32_t CGameSprite::RemoveItemsFromBags(const CResRef& name, int32_t count, int32_t slot)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    if (slot != -1) {
        const CResRef bag = BagInSlot(*this, slot);
        return bag.IsValid() ? game->RemoveItemsFromStore(bag, name.GetResRefStr(), count) : 0;
    }
    int32_t removed = 0;
    // Each bag is asked only for what is still owed: with a count of 5, a first bag yielding 2
    // leaves 3 for the next. A count of zero or less ends the scan before it starts.
    for (int at = 0; at < kSlotCount && removed < count; ++at)
        if (const CResRef bag = BagInSlot(*this, at); bag.IsValid())
            removed += game->RemoveItemsFromStore(bag, name.GetResRefStr(), count - removed);
    return removed;
}

// Stops at the first bag that yields an item, so later bags are left untouched; null means none
// did or there is no game.
CItem* CGameSprite::TakeItemFromBags(const CResRef& name)
{
    CVasGame* game = GameGetGame();
    for (int slot = 0; game != nullptr && slot < kSlotCount; ++slot)
        if (const CResRef bag = BagInSlot(*this, slot); bag.IsValid())
            if (CItem* item = game->TakeItemFromStore(bag, name.GetResRefStr()))
                return item;
    return nullptr;
}

int32_t CGameSprite::SpendItemChargesInBags(const CResRef& name, int32_t amount, int32_t ability)
{
    CVasGame* game = GameGetGame();
    for (int slot = 0; game != nullptr && slot < kSlotCount; ++slot) {
        const CResRef bag = BagInSlot(*this, slot);
        // The first bag holding the item settles the result: if the use fails there, 0 is returned
        // without trying later bags.
        if (bag.IsValid() && game->CountItemsInStore(bag, name.GetResRefStr(), 0) > 0)
            return game->UseItemChargesInStore(bag, name.GetResRefStr(), amount, ability) ? 1 : 0;
    }
    return 0;
}

// Needs a real slot: -1 does not mean every bag here, as it does when adding or removing, but
// gives an invalid name and so 0.
int32_t CGameSprite::ReplaceItemInBag(const CResRef& name, const CResRef& newName, int32_t slot)
{
    CVasGame* game = GameGetGame();
    const CResRef bag = BagInSlot(*this, slot);
    if (game == nullptr || !bag.IsValid())
        return 0;
    return game->ReplaceItemInStore(bag, name.GetResRefStr(), newName.GetResRefStr()) ? 1 : 0;
}
