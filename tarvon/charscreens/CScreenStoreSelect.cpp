// What the store menus ask the screen: selecting rows and amounts, the
// running costs, the service buttons and which action buttons may be
// pressed.
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/StorePrices.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenWorld.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

struct PanelLook {
    int32_t panel;
    const char* menu;
    uint32_t frame;
    int32_t toolTip;
};

// A panel without a row here has no menu name, a tooltip of -1 and sequence 0, which is also the
// frame of the buy and sell panel.
constexpr PanelLook kPanelLooks[] = {
    {CScreenStore::kPanelBuySell, "STORE_BUYSELL", 0, 0xF00360},
    {CScreenStore::kPanelIdentify, "STORE_IDENTIFY", 1, 0xF00401},
    {CScreenStore::kPanelHealing, "STORE_HEALING", 3, 0xF004AD},
    {CScreenStore::kPanelRooms, "STORE_ROOMS", 6, 0xF00497},
    {CScreenStore::kPanelDrinks, "STORE_DRINKS", 5, 0xF003C4},
    {CScreenStore::kPanelDonate, "STORE_DONATE", 4, 0xF003BC},
};

const PanelLook* LookOf(int32_t panel)
{
    for (const PanelLook& look : kPanelLooks)
        if (look.panel == panel)
            return &look;
    return nullptr;
}

// Turns an index into a row, or null when it is negative or past the end; the callers then change
// no row but still refresh the panel. The list keeps ownership of the row.
CStoreEntry* RowOf(CScreenStore::CList& rows, int32_t index)
{
    return index >= 0 && size_t(index) < rows.size() ? rows[size_t(index)].get() : nullptr;
}

// Widened to 64 bits, so comparisons with signed 32-bit amounts are made on the true values.
int64_t PartyGold()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr ? int64_t(game->m_nPartyGold) : 0;
}

// A missing store reads as having no flags, so each permission test on it fails.
uint32_t FlagsOf(const CStore* store)
{
    return store != nullptr ? store->GetField32(CStore::kFieldFlags) : 0;
}

bool AnySelected(const CScreenStore::CList& rows)
{
    for (const auto& row : rows)
        if (row->m_bSelected)
            return true;
    return false;
}

} // namespace

// Deselecting puts the amount back to one unit and the value to the unit price, so an old count
// does not return when the row is chosen again. Selecting leaves both alone. The row changes
// before the updates, which work from it.
void CScreenStore::SelectStoreItem(int32_t index, bool on)
{
    if (CStoreEntry* row = RowOf(m_lStoreItems, index)) {
        row->m_bSelected = on ? 1 : 0;
        if (!on) {
            row->m_nAmountSelected = 1;
            row->m_nValue = row->m_nUnitPrice;
        }
    }
    UpdateStoreCost();
    UpdateBuySellPanel();
}

// Resets like SelectStoreItem: a row of 5 units at 10 each falls from a value of 50 to 10 when
// deselected.
void CScreenStore::SelectGroupItem(int32_t index, bool on)
{
    if (CStoreEntry* row = RowOf(m_lGroupItems, index)) {
        row->m_bSelected = on ? 1 : 0;
        if (!on) {
            row->m_nAmountSelected = 1;
            row->m_nValue = row->m_nUnitPrice;
        }
    }
    UpdateGroupCost();
    UpdateBuySellPanel();
}

// Several rows may be selected at once, unlike the spells, and amounts are not touched.
void CScreenStore::SelectIdentifyItem(int32_t index, bool on)
{
    if (CStoreEntry* row = RowOf(m_lIdentifyItems, index))
        row->m_bSelected = on ? 1 : 0;
    UpdateIdentifyCost();
    UpdateIdentifyPanel();
}

// All rows are cleared first, so at most one spell is selected. Switching a row off, or an index
// outside the list, leaves none.
void CScreenStore::SelectSpellItem(int32_t index, bool on)
{
    for (auto& row : m_lSpellItems)
        row->m_bSelected = 0;
    if (CStoreEntry* row = RowOf(m_lSpellItems, index))
        row->m_bSelected = on ? 1 : 0;
    UpdateBuySpellPanel();
}

// The value covers the units stored, not the number asked: the cost shown
// and checked is that of what will be bought.
void CScreenStore::SetStoreItemCount(int32_t index, int32_t count)
{
    if (CStoreEntry* row = RowOf(m_lStoreItems, index)) {
        row->m_nAmountSelected = std::min(row->m_nMaxCount, count);
        // The product is formed in 64 bits, so it cannot overflow before StoreClampPrice sees it.
        // With a maximum of 5 and a unit price of 20, asking for 8 stores 5 units and passes 100.
        row->m_nValue = StoreClampPrice(int64_t(row->m_nUnitPrice) * row->m_nAmountSelected);
    }
    UpdateBuySellPanel();
}

void CScreenStore::SetGroupItemCount(int32_t index, int32_t count)
{
    if (CStoreEntry* row = RowOf(m_lGroupItems, index)) {
        // The larger of the item's first usage count and the row's maximum is the limit: a count
        // of 20 with a maximum of 1 allows 20, so asking for 30 stores 20.
        const int32_t most = row->m_pItem != nullptr
                                 ? std::max(int32_t(row->m_pItem->GetUsageCount(0)), row->m_nMaxCount)
                                 : row->m_nMaxCount;
        row->m_nAmountSelected = std::min(count, most);
        row->m_nValue = StoreClampPrice(int64_t(row->m_nUnitPrice) * row->m_nAmountSelected);
    }
    UpdateBuySellPanel();
}

void CScreenStore::SetRoomType(int32_t type)
{
    m_nRoomType = type;
    UpdateRentRoomPanel();
}

// Also 0 when there is no store or no room chosen, which RestParty uses as the price of a rest
// without a room. The prices lie 4 bytes apart, so type 3 is read 8 bytes past the first.
int32_t CScreenStore::GetRoomCost() const
{
    if (m_pStore == nullptr || m_nRoomType < 1 || m_nRoomType > 4)
        return 0;
    return int32_t(m_pStore->GetField32(kFieldRoomPrices + 4 * uint32_t(m_nRoomType - 1)));
}

// The enabled, sequence and tooltip getters all go through here, so without a valid store name or
// with a button out of range they fall back together.
int32_t CScreenStore::GetPanelButtonPanelId(int32_t button) const
{
    if (!m_storeName.IsValid() || button < 0 || button >= kPanelButtons)
        return -1;
    return m_nPanelIds[button];
}

int32_t CScreenStore::GetPanelButtonEnabled(int32_t button) const
{
    return GetPanelButtonPanelId(button) != -1 ? 1 : 0;
}

uint32_t CScreenStore::GetPanelButtonSequence(int32_t button) const
{
    const PanelLook* look = LookOf(GetPanelButtonPanelId(button));
    return look != nullptr ? look->frame : 0;
}

int32_t CScreenStore::GetPanelButtonToolTip(int32_t button) const
{
    const PanelLook* look = LookOf(GetPanelButtonPanelId(button));
    return look != nullptr ? look->toolTip : -1;
}

// The reverse lookup. It does not test the store name, so it can find a button that
// GetPanelButtonPanelId reports as -1.
int32_t CScreenStore::GetPanelButtonId(int32_t panel) const
{
    for (int32_t button = 0; button < kPanelButtons; ++button)
        if (m_nPanelIds[button] == panel)
            return button;
    return -1;
}

// The result points to a string literal: it stays good for the whole run and must not be freed.
const char* CScreenStore::GetMenuName(int32_t panel)
{
    const PanelLook* look = LookOf(panel);
    return look != nullptr ? look->menu : nullptr;
}

bool CScreenStore::IsStealEnabled() const
{
    // In this order: the flags are not read for a customer played elsewhere.
    return IsCharacterLocal() && CanCharacterSteal() && (FlagsOf(m_pStore) & kFlagSteal);
}

bool CScreenStore::IsSpriteOrderable() const
{
    const CGameSprite* customer = GetCustomer();
    return customer != nullptr && customer->IsControllable(0);
}

bool CScreenStore::IsMainDoneButtonClickable() const
{
    const CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world != nullptr && world->m_bStoreControlledHere;
}

// Type n is bit n - 1 of the flags, so type 3 tests bit 2. The range check comes first because
// shifting by a negative count is undefined.
bool CScreenStore::IsRoomTypeClickable(int32_t type) const
{
    if (m_pStore == nullptr || type < 1 || type > 4)
        return false;
    return (m_pStore->GetField32(kFieldRoomFlags) >> (type - 1)) & 1;
}

// Adds up the space the selected rows need and compares it with the open bag or, without one, with
// the backpack. With nothing selected the answer is false, which also keeps the buy and steal
// buttons off.
bool CScreenStore::BuySpaceFits() const
{
    int64_t needed = 0;
    for (const auto& row : m_lStoreItems) {
        if (!row->m_bSelected || row->m_pItem == nullptr)
            continue;
        const int64_t amount = row->m_nAmountSelected;
        const int64_t maxStack = row->m_pItem->GetMaxStackAmount();
        // The measure depends on the target. Unstackable units take one place each. In a bag a
        // stackable row counts by usage: 2 units of 20 need 40. In the backpack it counts by
        // slots, rounded up: 25 units with stacks of 20 need (25 + 19) / 20 = 2.
        if (maxStack < 2)
            needed += amount;
        else if (m_pBag != nullptr)
            needed += amount * row->m_pItem->GetUsageCount(0);
        else
            needed += (amount + maxStack - 1) / maxStack;
    }
    if (needed <= 0)
        return false;
    if (m_pBag != nullptr) {
        const uint16_t capacity = m_pBag->GetField16(CStore::kFieldCapacity);
        // A capacity of 0 means no limit.
        return capacity == 0 || int64_t(capacity) >= needed + int64_t(m_pBag->GetStockTotal());
    }
    // m_nHiddenBags takes up slots beside the listed rows, so both reduce the room left.
    return needed + int64_t(m_lGroupItems.size()) + m_nHiddenBags <= kBackpackSlots;
}

// With a bag open the goods go into it, so the bag, itself a store, must carry the sell flag.
// Selling swaps the two flags.
bool CScreenStore::IsBuyItemButtonClickable() const
{
    if (!(FlagsOf(m_pStore) & kFlagBuy))
        return false;
    if (m_pBag != nullptr && !(FlagsOf(m_pBag) & kFlagSell))
        return false;
    return !m_lStoreItems.empty() && BuySpaceFits();
}

bool CScreenStore::IsSellItemButtonClickable() const
{
    if (!(FlagsOf(m_pStore) & kFlagSell))
        return false;
    if (m_pBag != nullptr && !(FlagsOf(m_pBag) & kFlagBuy))
        return false;
    if (m_lGroupItems.empty())
        return false;
    // Capacity is compared in units, not rows: two selected rows of 3 units each need 6 places.
    int64_t amount = 0;
    for (const auto& row : m_lGroupItems)
        if (row->m_bSelected)
            amount += row->m_nAmountSelected;
    if (amount == 0)
        return false;
    const uint16_t capacity = m_pStore->GetField16(CStore::kFieldCapacity);
    return capacity == 0 || int64_t(capacity) >= amount + int64_t(m_pStore->GetStockTotal());
}

// Exactly one row must be selected, and it needs room just like a purchase. The store's steal flag
// is not read here; IsStealEnabled does that.
bool CScreenStore::IsStealItemButtonClickable() const
{
    if (!CanCharacterSteal() || !CanServeCharacter(m_nSelectedCharacter))
        return false;
    int selected = 0;
    for (const auto& row : m_lStoreItems)
        selected += row->m_bSelected ? 1 : 0;
    return selected == 1 && BuySpaceFits();
}

bool CScreenStore::IsIdentifyItemButtonClickable() const
{
    return AnySelected(m_lIdentifyItems);
}

// Gold is not looked at here; OnBuySpellButtonClick hands the cost on separately.
bool CScreenStore::IsBuySpellButtonClickable() const
{
    return AnySelected(m_lSpellItems) && CanServeCharacter(m_nSelectedCharacter);
}

bool CScreenStore::IsDonateButtonClickable() const
{
    const int32_t amount = GetDonateAmount();
    return amount > 0 && PartyGold() >= amount;
}

int32_t CScreenStore::GetDonateAmount() const
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return 0;
    lua_getglobal(L, "storeDonateAmountEdit");
    // Null when the variable is nil. The text belongs to the value on the stack, so the pop has to
    // wait until it has been parsed.
    const char* text = lua_tostring(L, -1);
    long value = 0;
    // strtol stops at the first character that is no digit: "120gp" gives 120 and "abc" gives 0.
    if (text != nullptr) {
        // A typed number beyond the gold's range is held at the range.
        value = std::strtol(text, nullptr, 10);
        value = std::clamp<long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    lua_pop(L, 1);
    return int32_t(value);
}

// An amount above the party's gold is dropped, not lowered, and the edit text stays as it was.
void CScreenStore::SetDonateAmount(int32_t amount)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr || PartyGold() < amount)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(amount));
    lua_pushstring(L, text);
    lua_setglobal(L, "storeDonateAmountEdit");
}
