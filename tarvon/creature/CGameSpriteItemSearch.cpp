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

// Returns the slot of the match numbered n, counted from 0, so n = 1 finds the second copy; -1 if
// there are too few.
int32_t CGameSprite::FindItemSlot(const CResRef& name, int32_t n, int32_t bSkipBackpack, int32_t bSelectedWeaponOnly)
{
    int32_t seen = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (bSkipBackpack && slot >= kFirstBackpackSlot && slot <= kLastBackpackSlot)
            continue;
        // This limits only slots 35 and up. Worn items, quivers and, unless skipped above, the
        // backpack are still searched.
        if (bSelectedWeaponOnly && slot >= kFirstWeaponSlot && slot != m_nSelectedWeaponSlot)
            continue;
        // The counter moves only after the name has matched, so other items and skipped slots do
        // not use up n.
        if (m_items[slot] && m_items[slot]->GetResRef() == name && seen++ == n)
            return slot;
    }
    return -1;
}

// Adds up the matches over all bags in slot order and returns the bag in which the total reaches
// the count. With 3 wanted and two bags holding 2 each, the second bag's slot is returned.
int32_t CGameSprite::FindItemInBags(const CResRef& name, int32_t count, int32_t bIdentifiedOnly)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return -1;
    // A count of 0 or less would otherwise be met by the first bag, even one without the item.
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

int32_t CGameSprite::HasItemWithFlags(uint32_t mask, int32_t bExclude)
{
    for (CItem* item : m_items) {
        if (item == nullptr)
            continue;
        const uint32_t flags = item->GetFlags();
        // All bits of the mask must be set, so a mask of 0 accepts every item the exclusion does
        // not drop.
        if ((flags & mask) != mask || (bExclude && (flags & 0x1)))
            continue;
        return 1;
    }
    return 0;
}

int32_t CGameSprite::HasItemTypeEquipped(uint16_t type, int32_t bWornOnly)
{
    // One less than the file's last backpack slot, so slot 34 is not skipped with the pack but
    // goes on to the weapon test.
    constexpr int kLastPackSlot = 33;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (bWornOnly) {
            if (slot >= kFirstBackpackSlot && slot <= kLastPackSlot)
                continue;
            // Of the weapons only the one in hand counts.
            if ((slot == kSlotFist || slot >= kSlotMagicWeapon) && slot != m_nSelectedWeaponSlot)
                continue;
        }
        if (m_items[slot] != nullptr && m_items[slot]->GetItemType() == type)
            return 1;
    }
    return 0;
}

int32_t CGameSprite::CountItemsCarried(const CResRef& name)
{
    int32_t count = 0;
    for (CItem* item : m_items)
        if (item != nullptr && item->GetResRef() == name)
            count += item->GetMaxStackAmount() >= 2 ? item->GetUsageCount(0) : 1;
    return count;
}

// The lowest table row wins, and on equal rows the earlier slot stays. Items with no usage left,
// not usable by this creature or without a row are passed over.
int32_t CGameSprite::FindPreferredItemSlot()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return -1;
    constexpr int32_t kSpecialFlag = 1;
    int32_t best = -1;
    int32_t bestRow = -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        uint32_t strref = 0;
        if (item == nullptr || item->GetUsageCount(0) == 0 || !game->IsItemUsableBy(this, item, strref))
            continue;
        const int32_t row = game->m_ruleTables.GetItemSpecialRow(item->GetResRef(), kSpecialFlag);
        if (row < 0 || (bestRow >= 0 && row >= bestRow))
            continue;
        best = slot;
        bestRow = row;
        // No row can come before 0, so the search can stop.
        if (row == 0)
            break;
    }
    return best;
}

// Changes only the first item of that name, the backpack included. Returns -2 if there is none and
// -1 once the flags are set.
int16_t CGameSprite::ChangeItemFlags()
{
    const int32_t slot = FindItemSlot(CResRef(m_curAction.m_name1), 0, 0, 0);
    if (slot < 0)
        return -2;
    CItem* item = m_items[slot];
    const uint32_t mask = uint32_t(m_curAction.m_int1);
    // A non-zero second number sets the mask's bits, zero clears them: flags 0x5 with mask 0x4
    // become 0x1 when cleared. Other bits stay as they were.
    item->SetItemFlags(m_curAction.m_int2 != 0 ? item->GetItemFlags() | mask : item->GetItemFlags() & ~mask);
    return -1;
}
