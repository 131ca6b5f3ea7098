// The four lists of the store screen, rebuilt from the store, the open bag
// and the customer's backpack, with the selection carried over a rebuild,
// the costs and the row readers.
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/StorePrices.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVasGameItemSlots.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t kFieldIdentifyPrice = 0x40;
constexpr int32_t kMostSelectable = 999;
constexpr uint32_t kHeaderFlagUnsellable = 0x1;
const CResRef kRaiseDead("SPPR504");
const CResRef kResurrection("SPPR712");

// The selected rows are taken out of the list; the others are freed.
CScreenStore::CList SetAside(CScreenStore::CList& rows)
{
    // Rebuilds start here: the selected rows must outlive the old list, because their items and
    // amounts are compared with the new rows. The caller has to pass the returned list to FreeRows
    // when it is done, or the items those rows own would leak.
    CScreenStore::CList kept;
    CScreenStore::CList freed;
    for (auto& row : rows)
        (row->m_bSelected ? kept : freed).push_back(std::move(row));
    // Both branches moved the pointers out, so the list now holds only nulls and has to be emptied
    // before new rows are added.
    rows.clear();
    CScreenStore::FreeRows(freed);
    return kept;
}

// The last set-aside row that matches.
template <class Match>
const CStoreEntry* LastMatch(const CScreenStore::CList& kept, Match match)
{
    // The search runs on after a hit, so the last match wins. A match is not used up, and the
    // pointer is good only while `kept` is alive.
    const CStoreEntry* found = nullptr;
    for (const auto& row : kept)
        if (match(*row))
            found = row.get();
    return found;
}

int32_t ClampPrice(int64_t value)
{
    return StoreClampPrice(value);
}

int32_t StockCount(uint32_t count)
{
    // A count above the signed range would turn negative in the cast and upset the std::min limits
    // built on it, so 0xFFFFFFFF becomes 2147483647.
    return int32_t(std::min<uint32_t>(count, std::numeric_limits<int32_t>::max()));
}

int32_t Reputation()
{
    const CVasGame* game = GameGetGame();
    // The game holds reputation in tenths: 125 gives 12, the fraction being dropped. Without a
    // game, 10 is used.
    return game != nullptr ? game->m_nReputation / 10 : 10;
}

CItem* BackpackItem(CGameSprite& customer, int slot)
{
    // `slot` counts from 0 to kBackpackSlots - 1 within the pack and is not checked here. An empty
    // slot gives null, which callers test for.
    return customer.m_items[ItemSlots::kSlotFirstPack + slot];
}

int32_t SumOfSelected(const CScreenStore::CList& rows, bool timesAmount)
{
    // The sum is kept in 64 bits and clamped once at the end, so large rows cannot overflow on the
    // way. `timesAmount` is for rows whose m_nValue is a unit price: value 30 with amount 3 adds
    // 90. Otherwise m_nValue is taken as it stands.
    int64_t sum = 0;
    for (const auto& row : rows)
        if (row->m_bSelected)
            sum += timesAmount ? int64_t(row->m_nValue) * row->m_nAmountSelected : row->m_nValue;
    return ClampPrice(sum);
}

CStoreEntry RowAt(const CScreenStore::CList& rows, int32_t index)
{
    // The negative test must come before the cast to size_t. An index outside the list gives a
    // default row, recognisable by its null item and m_nIndex of -1.
    if (index < 0 || size_t(index) >= rows.size())
        return CStoreEntry();
    CStoreEntry copy = *rows[size_t(index)];
    // The list's row stays the owner. The copy's item pointer is borrowed and must not be kept
    // past the next rebuild of the list.
    copy.m_bOwnsItem = false;
    return copy;
}

} // namespace

void CScreenStore::FreeRows(CList& rows)
{
    CVasGame* game = GameGetGame();
    for (auto& row : rows) {
        // Destroying a row does not free m_pItem, so owned items are handed over before the clear.
        // Backpack rows are skipped because their items still belong to the customer.
        if (!row->m_bOwnsItem || row->m_pItem == nullptr)
            continue;
        if (game != nullptr)
            game->QueueItemForDeletion(row->m_pItem);
        else
            delete row->m_pItem;
    }
    rows.clear();
}

void CScreenStore::UpdateStoreItems()
{
    if (m_pStore == nullptr)
        return;
    // Empty entries go first because each row stores its entry number in m_nIndex; removing them
    // later would shift the numbers.
    m_pStore->RemoveEmptyItems();
    CList kept = SetAside(m_lStoreItems);
    // With no customer, the limits are worked out as if all 16 pack slots were free.
    int32_t free = kBackpackSlots;
    if (CGameSprite* customer = GetCustomer()) {
        free = 0;
        for (int slot = 0; slot < kBackpackSlots; ++slot)
            free += BackpackItem(*customer, slot) == nullptr ? 1 : 0;
    }
    const int32_t reputation = Reputation();
    const int32_t entries = m_pStore->GetEntryCount();
    m_lStoreItems.reserve(size_t(entries));
    for (int32_t i = 0; i < entries; ++i) {
        auto row = std::make_unique<CStoreEntry>();
        auto* item = new CItem();
        row->m_pItem = item;
        row->m_bOwnsItem = true;
        // CStoreEntry has no destructor that frees the item, so it is deleted by hand here.
        // Skipped entries still use up a number, so a row's place in the list can differ from its
        // m_nIndex.
        if (!m_pStore->GetItem(i, *item)) {
            delete item;
            continue;
        }
        row->m_nIndex = i;
        row->m_nValue = ClampPrice(m_pStore->GetSellPrice(*item, m_nCustomerCharisma, reputation));
        row->m_nCount = StockCount(m_pStore->GetItemStockCount(i));
        const int32_t maxStack = item->GetMaxStackAmount();
        if (m_pBag != nullptr) {
            row->m_nMaxCount = int32_t(std::min<uint32_t>(uint32_t(row->m_nCount), kMostSelectable));
            // With a bag open the price is a difference: an item the store sells at 100 and the
            // bag buys at 40 is listed at 60. Whether the row is valid is then up to the bag, and
            // free pack slots play no part.
            row->m_nValue = ClampPrice(int64_t(row->m_nValue) - m_pBag->GetBuyPrice(*item));
            row->m_bValid = m_pBag->WillBuyItemType(*item) ? 1 : 0;
        } else {
            // A container's stackable items are counted in single pieces: 3 free slots with stacks
            // of 20 allow 60, or the stock count if that is lower.
            if (IsContainer() && maxStack > 1) {
                row->m_nMaxCount = std::min(free * maxStack, row->m_nCount);
            } else {
                // Here one unit is a bundle of m_useCount1 pieces. With stacks of 40 and bundles
                // of 10, a slot takes 4 units, so 3 free slots allow 12. A zero count would divide
                // by zero, so it gives 0 units instead.
                int32_t perSlot = 1;
                if (maxStack >= 2)
                    perSlot = item->m_useCount1 != 0 ? maxStack / item->m_useCount1 : 0;
                row->m_nMaxCount = std::min(row->m_nCount, free * perSlot);
            }
            row->m_bValid = 1;
        }
        row->m_nUnitPrice = row->m_nValue;
        // The items are created anew on each rebuild, so pointers cannot match; resource, flags
        // and first use count identify the row instead.
        const CStoreEntry* old = LastMatch(kept, [item](const CStoreEntry& o) {
            return o.m_pItem != nullptr && o.m_pItem->GetResRef() == item->GetResRef()
                   && o.m_pItem->GetItemFlags() == item->GetItemFlags() && o.m_pItem->m_useCount1 == item->m_useCount1;
        });
        if (old != nullptr) {
            row->m_bSelected = 1;
            // The carried amount is cut to the new limit but never below 1: 5 with a limit of 3
            // becomes 3, and with a limit of 0 it becomes 1.
            row->m_nAmountSelected = std::max(1, std::min(old->m_nAmountSelected, row->m_nMaxCount));
            row->m_nValue = old->m_nValue;
        }
        m_lStoreItems.push_back(std::move(row));
    }
    // Freed only after the loop, since the matching above reads the items of the old rows.
    FreeRows(kept);
}

void CScreenStore::UpdateGroupItems()
{
    // Reset ahead of the early returns, so a count from an earlier customer does not linger.
    m_nHiddenBags = 0;
    CGameSprite* customer = GetCustomer();
    if (customer == nullptr || m_pStore == nullptr)
        return;
    if (m_pBag != nullptr)
        m_pBag->RemoveEmptyItems();
    CList kept = SetAside(m_lGroupItems);
    // In a session, a customer run by another player shows no goods here. The list stays empty and
    // the old selection is dropped.
    if (GameInSession() && customer->m_controllerPlayer != int32_t(GameLocalPlayerId())) {
        FreeRows(kept);
        return;
    }
    const uint32_t storeFlags = m_pStore->GetField32(CStore::kFieldFlags);
    if (m_pBag == nullptr) {
        for (int slot = 0; slot < kBackpackSlots; ++slot) {
            CItem* item = BackpackItem(*customer, slot);
            if (item == nullptr)
                continue;
            const uint16_t type = item->GetItemType();
            // A container does not list bags among the goods; they are only counted.
            if (IsContainer() && type == ItemSlots::kTypeBag) {
                ++m_nHiddenBags;
                continue;
            }
            auto row = std::make_unique<CStoreEntry>();
            const int32_t maxStack = item->GetMaxStackAmount();
            row->m_pItem = item;
            row->m_nIndex = slot;
            row->m_nMaxCount = std::min(std::max(1, maxStack), kMostSelectable);
            row->m_nValue = row->m_nUnitPrice = ClampPrice(m_pStore->GetBuyPrice(*item));
            // The order of these tests matters. The header flag rules an item out only in a shop
            // without kFlagBuysHeaderFlagged. A bag that passes is valid whatever the store buys.
            // A container asks only about the item type, while a shop also needs a price other
            // than zero.
            if (!IsContainer() && !(storeFlags & kFlagBuysHeaderFlagged) && (item->GetFlags() & kHeaderFlagUnsellable))
                row->m_bValid = 0;
            else if (type == ItemSlots::kTypeBag)
                row->m_bValid = 1;
            else if (IsContainer())
                row->m_bValid = m_pStore->WillBuyItemType(*item) ? 1 : 0;
            else
                row->m_bValid = m_pStore->WillBuyItemType(*item) && row->m_nValue != 0 ? 1 : 0;
            // Backpack items keep their address between rebuilds, so comparing pointers is enough,
            // and it never reads an old item that may be gone.
            const CStoreEntry* old = LastMatch(kept, [item](const CStoreEntry& o) { return o.m_pItem == item; });
            if (old != nullptr) {
                row->m_bSelected = 1;
                // The limit is the larger of the item's own count and m_nMaxCount. An old amount
                // of 30, with 12 pieces in the item and stacks of 20, becomes 20.
                row->m_nAmountSelected = maxStack == 1 ? 1
                                                       : std::min(old->m_nAmountSelected,
                                                                  std::max(int32_t(item->m_useCount1), row->m_nMaxCount));
                // A selected backpack row holds its total, so 20 pieces at 3 give 60.
                // UpdateGroupCost therefore must not multiply it again.
                row->m_nValue = ClampPrice(int64_t(row->m_nAmountSelected) * row->m_nUnitPrice);
            }
            m_lGroupItems.push_back(std::move(row));
        }
    } else {
        const int32_t reputation = Reputation();
        const int32_t entries = m_pBag->GetEntryCount();
        for (int32_t i = 0; i < entries; ++i) {
            auto* item = new CItem();
            if (!m_pBag->GetItem(i, *item)) {
                delete item;
                continue;
            }
            auto row = std::make_unique<CStoreEntry>();
            row->m_pItem = item;
            row->m_bOwnsItem = true;
            row->m_nIndex = i;
            row->m_nCount = StockCount(m_pBag->GetItemStockCount(i));
            row->m_nMaxCount = std::min(row->m_nCount, kMostSelectable);
            const uint32_t buyPrice = m_pStore->GetBuyPrice(*item);
            // For goods in a bag the header flag always rules the item out, whatever the store's
            // flags say.
            row->m_bValid = (item->GetFlags() & kHeaderFlagUnsellable) ? 0
                            : m_pStore->WillBuyItemType(*item) && buyPrice != 0 ? 1
                                                                                : 0;
            // The gain is what the store pays less the bag's own price: 70 less 20 lists 50. It
            // stays a unit value even when the row is selected.
            row->m_nValue = row->m_nUnitPrice =
                ClampPrice(int64_t(buyPrice) - m_pBag->GetSellPrice(*item, m_nCustomerCharisma, reputation));
            // Bag items are fresh copies too, so they are matched by content, here with all three
            // use counts.
            const CStoreEntry* old = LastMatch(kept, [item](const CStoreEntry& o) {
                const CItem* was = o.m_pItem;
                return was != nullptr && was->m_useCount1 == item->m_useCount1
                       && was->m_useCount2 == item->m_useCount2 && was->m_useCount3 == item->m_useCount3
                       && was->GetItemFlags() == item->GetItemFlags() && was->GetResRef() == item->GetResRef();
            });
            if (old != nullptr) {
                row->m_bSelected = 1;
                row->m_nAmountSelected = std::min(row->m_nMaxCount, old->m_nAmountSelected);
            }
            m_lGroupItems.push_back(std::move(row));
        }
    }
    FreeRows(kept);
}

void CScreenStore::UpdateIdentifyItems()
{
    CGameSprite* customer = GetCustomer();
    if (customer == nullptr || m_pStore == nullptr)
        return;
    CList kept = SetAside(m_lIdentifyItems);
    // One flat price applies to every item, including those the store cannot identify, which are
    // listed but not valid.
    const int32_t price = int32_t(m_pStore->GetField32(kFieldIdentifyPrice));
    for (int slot = 0; slot < kBackpackSlots; ++slot) {
        CItem* item = BackpackItem(*customer, slot);
        if (item == nullptr)
            continue;
        auto row = std::make_unique<CStoreEntry>();
        row->m_pItem = item;
        row->m_nIndex = slot;
        row->m_nValue = price;
        row->m_bValid = m_pStore->CanIdentifyItem(*item) ? 1 : 0;
        row->m_nUnitPrice = 0;
        row->m_bSelected = LastMatch(kept, [item](const CStoreEntry& o) { return o.m_pItem == item; }) ? 1 : 0;
        m_lIdentifyItems.push_back(std::move(row));
    }
    FreeRows(kept);
}

void CScreenStore::UpdateSpellItems()
{
    // This runs before the store is checked, so without a store the list ends up empty; the other
    // three updates leave theirs alone in that case.
    CList kept = SetAside(m_lSpellItems);
    if (m_pStore != nullptr) {
        CGameSprite* customer = GetCustomer();
        CVasGame* game = GameGetGame();
        for (uint32_t i = 0; i < m_pStore->m_nCures; ++i) {
            CResRef spell;
            int32_t price = 0;
            if (!m_pStore->GetCure(i, spell, price))
                continue;
            auto row = std::make_unique<CStoreEntry>();
            row->m_resRef = spell;
            row->m_nIndex = int32_t(i);
            row->m_nValue = price;
            row->m_bValid = 1;
            // These two spells are priced by the rule tables from the customer's type and stats,
            // replacing the store's price. Resurrection costs half as much again, rounded down:
            // 500 gives 750 and 333 gives 499. Without a customer or a game the store's price
            // stands.
            if (customer != nullptr && game != nullptr && (spell == kRaiseDead || spell == kResurrection)) {
                const int64_t cost = game->m_ruleTables.GetRaiseDeadCost(customer->GetAIType(), customer->GetActiveStats());
                row->m_nValue = ClampPrice(spell == kRaiseDead ? cost : cost * 150 / 100);
            }
            row->m_bSelected = LastMatch(kept, [&spell](const CStoreEntry& o) { return o.m_resRef == spell; }) ? 1 : 0;
            m_lSpellItems.push_back(std::move(row));
        }
    }
    FreeRows(kept);
}

void CScreenStore::UpdateStoreCost()
{
    m_nStoreCost = SumOfSelected(m_lStoreItems, false);
}

void CScreenStore::UpdateGroupCost()
{
    // Rows from an open bag hold unit values and need the amount applied; backpack rows already
    // hold totals.
    m_nGroupCost = SumOfSelected(m_lGroupItems, m_pBag != nullptr);
}

void CScreenStore::UpdateIdentifyCost()
{
    m_nIdentifyCost = SumOfSelected(m_lIdentifyItems, false);
}

void CScreenStore::UpdateSpellCost()
{
    m_nSpellCost = SumOfSelected(m_lSpellItems, false);
}

CStoreEntry CScreenStore::GetStoreItem(int32_t index) const
{
    return RowAt(m_lStoreItems, index);
}

CStoreEntry CScreenStore::GetGroupItem(int32_t index) const
{
    return RowAt(m_lGroupItems, index);
}

CStoreEntry CScreenStore::GetIdentifyItem(int32_t index) const
{
    return RowAt(m_lIdentifyItems, index);
}

CStoreEntry CScreenStore::GetSpellItem(int32_t index) const
{
    return RowAt(m_lSpellItems, index);
}
