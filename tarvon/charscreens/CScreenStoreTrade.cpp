// Trading at the store: buying into the backpack or the open bag, selling
// from either, identifying the customer's items and stealing from the
// stock. In a session every stock change is announced to the other
// machines, the host's cached copy changes at once and a client's copy of
// the store resource is spoilt so that it is asked for again.
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/StoreLuaTable.h"
#include "tarvon/charscreens/StoreTransactions.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVasGameItemSlots.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/base/PellixRandom.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The three texts are string references handed to StoreShowPopup, which passes them on to the menu
// as plain integers.
constexpr uint32_t kTextNoGoldToTrade = 0xF00363;
constexpr uint32_t kTextStolenRefused = 0xF00381;
constexpr uint32_t kTextNoGoldToIdentify = 0xF00362;
constexpr uint32_t kItemStolen = 0x4;
constexpr int16_t kTriggerCaughtStealing = 94;
// ScrollTo counts a row as visible when it lies between the top row and the top row plus 5.
constexpr int32_t kVisibleRows = 6;
constexpr int32_t kWholeStack = 0xFFFF;

// With no bag open, a group row's index counts from the first backpack slot: index 0 is
// kSlotFirstPack, index 3 the slot three further on. With a bag open the same field is an entry of
// the bag's store instead, so this conversion belongs to the backpack branch only.
int32_t PackSlot(const CStoreEntry& row)
{
    return ItemSlots::kSlotFirstPack + row.m_nIndex;
}

// Puts the item into a backpack slot of the member: true when the slot
// took it. What the move leaves in hand goes where an overflowing item goes.
bool PutIntoPack(CVasGame& game, int32_t portrait, CItem* item, int32_t slot)
{
    // The swap works through a pointer to the hand and may leave another item there. Only an item
    // other than the one passed in is sent to overflow. On refusal the caller still owns the item.
    CItem* hand = item;
    uint32_t refusal = 0;
    if (!game.SwapItemWithBackpackSlot(portrait, &hand, slot, refusal, kWholeStack, 0, 1, 1))
        return false;
    if (hand != nullptr && hand != item)
        if (CGameSprite* member = game.GetPartyMember(portrait))
            game.PlaceOverflowItem(hand, member->m_id);
    return true;
}

// The first backpack slot whose stack of that item has room for one more
// unit of the row's stack size.
int32_t MatchingStackSlot(const CGameSprite& customer, const CItem& unit)
{
    // Both counts are added before the comparison, so a stack may be filled exactly: with a
    // maximum of 40, a held 20 and a unit of 20 match, while a held 21 makes 41 and does not.
    // Empty slots are skipped, and -1 means that no stack has room.
    for (int32_t slot = ItemSlots::kSlotFirstPack; slot <= ItemSlots::kSlotLastPack; ++slot) {
        CItem* held = customer.m_items[slot];
        if (held != nullptr && held->GetResRef() == unit.GetResRef()
            && int32_t(held->GetMaxStackAmount()) >= int32_t(held->m_useCount1) + int32_t(unit.m_useCount1))
            return slot;
    }
    return -1;
}

// The list's top row shows the first moved row, within the list.
void ScrollTo(int32_t& top, int32_t row, size_t rows)
{
    // A negative row asks for no move, yet the clamp below still runs. With 10 rows, top 0 and row
    // 7, the top first becomes 7 and is then held to 10 - 6 = 4, so rows 4 to 9 show and row 7 is
    // among them. A list shorter than six rows gives a negative limit, which the outer max turns
    // into 0.
    if (row >= 0 && (row < top || row > top + kVisibleRows - 1))
        top = row;
    top = std::max(0, std::min(top, int32_t(rows) - kVisibleRows));
}

// Finds the list row that stands for a backpack slot. The -1 for no match suits ScrollTo, which
// then leaves the top row where it is apart from the clamp.
int32_t GroupRowOfSlot(const CScreenStore::CList& rows, int32_t slot)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->m_nIndex + ItemSlots::kSlotFirstPack == slot)
            return int32_t(i);
    return -1;
}

// Takes over ownership of the item. The game's deletion queue is used when there is a game;
// otherwise the item is deleted on the spot.
void QueueOne(CItem* item)
{
    if (CVasGame* game = GameGetGame())
        game->QueueItemForDeletion(item);
    else
        delete item;
}

// The list is emptied after queueing, so a second call on it cannot queue the same item twice.
void QueueAll(std::vector<CItem*>& items)
{
    for (CItem* item : items)
        QueueOne(item);
    items.clear();
}

// Takes one unit of the store entry as a new item: null when the entry is
// gone or has run out (an item made for nothing is queued for deletion).
CItem* TakeFromStore(CStore& store, int32_t entry, uint32_t& flagsInStore)
{
    auto* item = new CItem();
    if (!store.GetItem(entry, *item)) {
        // GetItem filled nothing here, so the object is deleted directly; once filled, it goes
        // through QueueOne instead.
        delete item;
        return nullptr;
    }
    // Read while the item is still as the store held it. StoreAnnounceRemove needs this identified
    // bit to find the same entry in the cached copy, and the moved item's flags may differ later.
    flagsInStore = item->GetItemFlags();
    if (!store.RemoveItem(entry, false)) {
        QueueOne(item);
        return nullptr;
    }
    return item;
}

// One unit of the store entry into the backpack slot; what was taken is
// copied to `taken`. A unit the slot refuses goes back into the store.
bool TakeIntoPack(CVasGame& game, CStore& store, int32_t portrait, int32_t entry, int32_t slot,
                  std::vector<CItem*>& deletion, std::unique_ptr<CItem>& taken, uint32_t& flagsInStore)
{
    CItem* item = TakeFromStore(store, entry, flagsInStore);
    if (item == nullptr)
        return false;
    // Copied before the move, because after a successful move the item is the backpack's. The
    // callers need the copy for the announcement and the sound. It is also filled when the slot
    // refuses, so the return value decides whether it counts.
    taken = std::make_unique<CItem>(*item);
    if (PutIntoPack(game, portrait, item, slot))
        return true;
    // The unit goes back into the stock, while the object that carried it is put on the caller's
    // deletion list.
    store.AddItem(*item);
    deletion.push_back(item);
    return false;
}

// Posts the message to the other machines; the host changes its cached
// copy at once, a client spoils its copy of the resource.
template <class MakeMessage, class ChangeCache>
void Announce(const CResRef& store, MakeMessage make, ChangeCache change)
{
    // Outside a session neither callback runs, so no message is even built. In a session every
    // machine posts the message, but only the host runs the change, and only when it has a cached
    // copy of the store.
    if (!GameInSession())
        return;
    GamePostMessage(make());
    if (!GameIsHost()) {
        CStore::InvalidateStoreResource(store);
        return;
    }
    if (CVasGame* game = GameGetGame())
        if (CStore* cached = game->FindStore(store))
            change(*cached);
}

} // namespace

void StoreAnnounceAdd(const CResRef& store, const CItem& item)
{
    Announce(
        store, [&] { return new CMessageStoreAddItem(store, item.GetFileRecord(), 0); },
        [&](CStore& cached) {
            // The cached store gets a copy of its own, so nothing AddItem does to its argument
            // reaches the caller's item.
            CItem copy(item);
            cached.AddItem(copy);
        });
}

void StoreAnnounceRemove(const CResRef& store, const CItem& item, uint32_t flagsInStore)
{
    Announce(
        store, [&] { return new CMessageStoreRemoveItem(store, item.GetResRef(), 0); },
        [&](CStore& cached) {
            // The search uses the state the entry had in the store, so that an identified and an
            // unidentified entry of the same item are not confused.
            const bool identified = (flagsInStore & CItem::kIdentified) != 0;
            const uint32_t entry = cached.FindItem(item.GetResRef(), true, identified);
            if (entry != CStore::kNotFound)
                cached.RemoveItem(int32_t(entry), false);
            // Runs after the unit has been taken out, and also when no matching entry was found.
            cached.RemoveEmptyItems();
        });
}

// Returns the game only when the button may be used and the party can pay; callers treat null as a
// reason to stop. Gold equal to the cost is enough: 100 gold pays 100, while a cost of 101 shows
// the refusal popup. The other two failures stay silent.
CVasGame* StoreGameThatPays(bool clickable, int64_t cost, uint32_t refusal)
{
    CVasGame* game = GameGetGame();
    if (!clickable || game == nullptr)
        return nullptr;
    if (int64_t(game->m_nPartyGold) < cost) {
        StoreShowPopup(refusal);
        return nullptr;
    }
    return game;
}

void StoreShowPopup(uint32_t strref)
{
    const int number = int(strref);
    GameLuaCall("popupInfo", &number, 1);
}

CString StoreReadText(const char* key)
{
    lua_State* L = nullptr;
    CString text;
    if (!StoreLuaPushTable(L))
        return text;
    lua_getfield(L, -1, key);
    // The string is copied into the result before the pop, since Lua guarantees the pointer only
    // while the value is on the stack. A number also passes lua_isstring and is read as text;
    // anything else leaves the result empty.
    if (const char* value = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr)
        text = value;
    // Removes the field's value and the table below it. The early return above has nothing to pop.
    lua_pop(L, 2);
    return text;
}

void CScreenStore::OnBuyItemButtonClick()
{
    // The cost of the whole selection is checked first, then each row's unit price is compared
    // with the gold left by the rows before it.
    CVasGame* game = StoreGameThatPays(IsBuyItemButtonClickable(), m_nStoreCost, kTextNoGoldToTrade);
    if (game == nullptr)
        return;
    const int64_t goldBefore = game->m_nPartyGold;
    const int32_t portrait = m_nSelectedCharacter;
    CGameSprite* customer = GetCustomer();
    int64_t gold = goldBefore;
    // Objects that are no longer needed are collected here and queued together after the loop.
    std::vector<CItem*> deletion;
    std::unique_ptr<CItem> firstBought;
    int32_t firstStoreRow = -1, firstPackSlot = -1;
    for (size_t i = 0; i < m_lStoreItems.size(); ++i) {
        CStoreEntry& row = *m_lStoreItems[i];
        if (!row.m_bSelected || row.m_nAmountSelected == 0 || row.m_nUnitPrice > gold)
            continue;
        for (int32_t unit = 0; unit < row.m_nAmountSelected; ++unit) {
            int32_t slot = -1;
            if (m_pBag == nullptr) {
                if (customer == nullptr || row.m_pItem == nullptr)
                    break;
                // A free slot is preferred; a stack with room is the fallback. The search is
                // repeated for each unit because the unit before may have filled the slot. When
                // neither is found the unit is passed over without payment.
                slot = game->FindFreeInventorySlot(portrait);
                if (slot < 0)
                    slot = MatchingStackSlot(*customer, *row.m_pItem);
                if (slot < 0)
                    continue;
            }
            uint32_t flagsInStore = 0;
            std::unique_ptr<CItem> bought;
            if (m_pBag != nullptr) {
                CItem* item = TakeFromStore(*m_pStore, row.m_nIndex, flagsInStore);
                if (item == nullptr)
                    continue;
                // The copy outlives the original, which goes onto the deletion list once the bag
                // has received the unit and the addition has been announced.
                bought = std::make_unique<CItem>(*item);
                m_pBag->AddItem(*item);
                StoreAnnounceAdd(m_bagName, *item);
                deletion.push_back(item);
            } else if (!TakeIntoPack(*game, *m_pStore, portrait, row.m_nIndex, slot, deletion, bought, flagsInStore)) {
                continue;
            }
            // Reached only by a unit that really moved, so refused units are neither announced nor
            // paid for.
            StoreAnnounceRemove(m_storeName, *bought, flagsInStore);
            gold -= row.m_nUnitPrice;
            row.m_bSelected = 0;
            if (firstBought == nullptr) {
                // The move empties the pointer, so it has to follow the announcement that reads
                // it. Only the first purchase is kept, for the sound and for scrolling both lists.
                firstBought = std::move(bought);
                firstStoreRow = int32_t(i);
                firstPackSlot = slot;
            }
        }
    }
    // The whole purchase is booked as one negative difference: from 500 gold, two units at 30
    // leave 440 and -60 is added.
    game->AddPartyGold(int32_t(gold - goldBefore));
    QueueAll(deletion);
    if (firstBought != nullptr)
        CScreenInventory::PlayItemSound(firstBought.get(), nullptr);
    // The panel is brought up to date before scrolling, because ScrollTo measures the lists by
    // their present size.
    UpdateBuySellPanel();
    if (firstBought != nullptr) {
        ScrollTo(m_nStoreTopRow, firstStoreRow, m_lStoreItems.size());
        ScrollTo(m_nGroupTopRow, GroupRowOfSlot(m_lGroupItems, firstPackSlot), m_lGroupItems.size());
    }
}

void CScreenStore::OnSellItemButtonClick()
{
    CVasGame* game = GameGetGame();
    if (!IsSellItemButtonClickable() || game == nullptr)
        return;
    const int64_t goldBefore = game->m_nPartyGold;
    // A negative group cost means that the party pays. With -50 and 30 gold the test is 30 < 50,
    // and the sale is refused before anything moves. A positive cost makes the right side negative
    // and does not stop the sale.
    if (goldBefore < -int64_t(m_nGroupCost)) {
        StoreShowPopup(kTextNoGoldToTrade);
        return;
    }
    const bool buysStolen = (m_pStore->GetField32(CStore::kFieldFlags) & kFlagBuysStolen) != 0;
    const int32_t portrait = m_nSelectedCharacter;
    int64_t gold = goldBefore;
    std::vector<CItem*> deletion;
    std::unique_ptr<CItem> lastSold;
    int32_t firstGroupRow = -1;
    // Set when a stolen item is refused, to end both loops. Units sold before that stay sold and
    // are still paid for below. A plain break gives up only the current row.
    bool stop = false;
    for (size_t i = 0; i < m_lGroupItems.size() && !stop; ++i) {
        CStoreEntry& row = *m_lGroupItems[i];
        if (!row.m_bSelected || row.m_nAmountSelected == 0)
            continue;
        for (int32_t unit = 0; unit < row.m_nAmountSelected && !stop; ++unit) {
            std::unique_ptr<CItem> sold;
            if (m_pBag != nullptr) {
                sold = std::make_unique<CItem>();
                if (!m_pBag->GetItem(row.m_nIndex, *sold))
                    break;
                if ((sold->GetItemFlags() & kItemStolen) && !buysStolen) {
                    StoreShowPopup(kTextStolenRefused);
                    stop = true;
                    break;
                }
                const uint32_t flagsInBag = sold->GetItemFlags();
                // The unit leaves the bag before it enters the store, so a failed removal cannot
                // leave it in both.
                if (!m_pBag->RemoveItem(row.m_nIndex, false))
                    break;
                m_pStore->AddItem(*sold);
                StoreAnnounceAdd(m_storeName, *sold);
                StoreAnnounceRemove(m_bagName, *sold, flagsInBag);
            } else {
                const int32_t slot = PackSlot(row);
                CItem* held = nullptr;
                int32_t name = -1, count = 0;
                CResRef icon, itemName;
                // The item is looked at while still in its slot, so a refusal leaves the backpack
                // untouched. Only the held pointer is used from the results.
                game->GetCharacterItemInfo(portrait, slot, held, name, icon, itemName, count);
                if (held == nullptr)
                    break;
                // In the backpack branch a container accepts stolen items whatever its flags say.
                if ((held->GetItemFlags() & kItemStolen) && !buysStolen && !IsContainer()) {
                    StoreShowPopup(kTextStolenRefused);
                    stop = true;
                    break;
                }
                CItem* hand = nullptr;
                uint32_t refusal = 0;
                // Swapping with an empty hand lifts the whole stack out of the slot.
                if (!game->SwapItemWithBackpackSlot(portrait, &hand, slot, refusal, kWholeStack, 0, 1, 0)
                    || hand == nullptr)
                    break;
                const uint16_t stack = hand->GetUsageCount(0);
                // One unit is sold per pass. From a stack of 5, the sold copy gets count 1 and the
                // hand goes back with 4; at a count of 1 there is nothing to split and the lifted
                // object itself is queued for deletion.
                const bool split = hand->IsStackable() && stack >= 2;
                sold = std::make_unique<CItem>(*hand);
                if (split)
                    sold->SetUsageCount(0, 1);
                m_pStore->AddItem(*sold);
                if (split) {
                    hand->SetUsageCount(0, uint16_t(stack - 1));
                    if (!game->SwapItemWithBackpackSlot(portrait, &hand, slot, refusal, kWholeStack, 0, 0, 0))
                        deletion.push_back(hand);
                } else {
                    deletion.push_back(hand);
                }
                StoreAnnounceAdd(m_storeName, *sold);
            }
            gold += row.m_nUnitPrice;
            row.m_bSelected = 0;
            lastSold = std::move(sold);
            if (firstGroupRow < 0)
                firstGroupRow = int32_t(i);
        }
    }
    // The difference is held in 64 bits and limited before the cast, which could otherwise change
    // its value: a gain of 3,000,000,000 is booked as 2,147,483,647.
    game->AddPartyGold(int32_t(std::clamp<int64_t>(gold - goldBefore, INT32_MIN, INT32_MAX)));
    QueueAll(deletion);
    if (lastSold != nullptr) {
        if (IsContainer())
            CScreenInventory::PlayItemSound(lastSold.get(), nullptr);
        else
            PlayGUISound(CResRef("ACT_03D"));
    }
    UpdateBuySellPanel();
    if (lastSold != nullptr) {
        ScrollTo(m_nGroupTopRow, firstGroupRow, m_lGroupItems.size());
        // Passing the top row as the row to show leaves only the clamp at work: top 5 in a list of
        // 8 rows becomes 2.
        ScrollTo(m_nStoreTopRow, m_nStoreTopRow, m_lStoreItems.size());
    }
}

void CScreenStore::OnIdentifyItemButtonClick()
{
    CVasGame* game = StoreGameThatPays(IsIdentifyItemButtonClickable(), m_nIdentifyCost, kTextNoGoldToIdentify);
    if (game == nullptr)
        return;
    const int64_t goldBefore = game->m_nPartyGold;
    int64_t gold = goldBefore;
    // The text already shown is read first and written back whole at the end, so new descriptions
    // are added below earlier ones.
    CString text = StoreReadText("identifyText");
    for (auto& row : m_lIdentifyItems) {
        // A row costing more than the gold left is skipped without ending the loop, so a cheaper
        // row further down can still be identified.
        if (!row->m_bSelected || row->m_nValue > gold || row->m_pItem == nullptr)
            continue;
        CItem& item = *row->m_pItem;
        // The flag is set on the item itself through the row's pointer, before its description is
        // fetched, so the text is read from an identified item.
        item.SetItemFlags(item.GetItemFlags() | CItem::kIdentified);
        row->m_bSelected = 0;
        text += GameFetchText(uint32_t(item.GetDescriptionStrref()));
        text += "\n";
        text += item.GetUsabilityText();
        text += "\n";
        text += std::string(35, '-').c_str();
        text += "\n";
        gold -= row->m_nValue;
    }
    game->AddPartyGold(int32_t(gold - goldBefore));
    StoreLuaSetText("identifyText", text.GetString());
    UpdateIdentifyPanel();
}

void CScreenStore::OnStealItemButtonClick()
{
    CVasGame* game = GameGetGame();
    if (!IsStealItemButtonClickable() || game == nullptr)
        return;
    PlayGUISound(CResRef("GAM_36"));
    CGameSprite* customer = GetCustomer();
    if (customer == nullptr)
        return;
    const int32_t skill = customer->GetActiveStats().m_pickPockets;
    const int32_t fail = m_pStore->GetField16(kFieldStealFailure);
    // A skill of 60 against a difficulty of 40 gives 20, so rolls 1 to 20 succeed and 21 to 100
    // are caught. A difficulty of 100 or a skill below it gives 0, which even the lowest roll of 1
    // beats.
    const int32_t chance = skill < fail || fail == 100 ? 0 : skill - fail;
    const int32_t portrait = m_nSelectedCharacter;
    std::vector<CItem*> deletion;
    for (auto& entry : m_lStoreItems) {
        CStoreEntry& row = *entry;
        if (!row.m_bSelected)
            continue;
        // Each selected row is rolled for once and yields one unit, whatever amount is selected.
        // The roll comes before the search for a slot, so a full backpack does not spare the thief
        // from being caught.
        const int32_t roll = PellixRand() % 100 + 1;
        if (chance < roll) {
            CAIObjectType thief = customer->GetAIType();
            // The trigger's object is narrowed to this very creature by its id, then sent to the
            // proprietor.
            thief.m_instance = customer->m_id;
            const int32_t proprietor = m_proprietor.m_instance;
            GamePostMessage(
                new CMessageSetTrigger(CAITrigger(kTriggerCaughtStealing, thief, 0), proprietor, proprietor));
            m_pStore->SetField32(CStore::kFieldFlags, 0);
            if (CGameSprite* owner = GameResolveCreature(proprietor))
                owner->m_bAllowDialogInterrupt = 0;
            // This path returns early, so the queued objects are handed over here. Items stolen by
            // earlier rows stay in the backpack.
            QueueAll(deletion);
            if (CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr) {
                SelectEngine(world);
                world->StopStore();
            }
            return;
        }
        const int32_t slot = game->FindFreeInventorySlot(portrait);
        if (slot < 0)
            continue;
        uint32_t flagsInStore = 0;
        std::unique_ptr<CItem> taken;
        if (!TakeIntoPack(*game, *m_pStore, portrait, row.m_nIndex, slot, deletion, taken, flagsInStore))
            continue;
        // The mark is put on the item in the slot after the move. The copy in taken goes without
        // it, and the removal is announced with the flags from the store.
        if (CItem* placed = customer->m_items[slot])
            placed->SetItemFlags(placed->GetItemFlags() | kItemStolen);
        StoreAnnounceRemove(m_storeName, *taken, flagsInStore);
        row.m_bSelected = 0;
    }
    UpdateBuySellPanel();
    QueueAll(deletion);
}
