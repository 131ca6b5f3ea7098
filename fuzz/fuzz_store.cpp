// Stores over arbitrary store data: the input is split into a store file
// and an item file (FuzzSplit), the store loaded, put through the stock,
// price and question operations over that item, saved, and loaded again
// from what was saved. Then, in a started game, the item a party member
// holds is sold into the store as into a bag, and the game's own store
// operations (count, add, take, replace, use charges, markup, empty) run
// over it, after the store screen has shown it to that member: its four
// lists rebuilt and its panels published, alone and with the store opened
// as a bag beside itself, then the menus' rows called with indices,
// counts, room types, drink indices and a donation text taken from the
// input's first bytes: selections, button questions and every trade and
// service.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int32_t kMaxEntries = 64;

bool Setup()
{
    const std::string root = FuzzScratchSubfolder("store");
    const char* folder = root.c_str();
    FuzzSharedLua();
    dimmSetRootPaths(folder, folder);
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    dimmGetResByName("FUZZSTO", CStore::kResType, DIMM_CREATE);
    dimmGetResByName("FUZZITM", 1005, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

void Exercise(CStore& store)
{
    store.GetStockTotal();
    const int32_t entries = std::min(store.GetEntryCount(), kMaxEntries);
    for (int32_t i = -1; i <= entries; ++i) {
        store.GetItemStockCount(i);
        store.GetItemResRef(i);
        CItem item;
        if (store.GetItem(i, item)) {
            store.GetBuyPrice(item);
            store.GetSellPrice(item, 12, 10);
            store.WillBuyItemType(item);
            store.CanIdentifyItem(item);
            store.AddItem(item);
            store.AddItemWithStock(item, 0x2);
        }
        store.FindItem(store.GetItemResRef(i), true, true);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        int32_t a = 0, b = 0, c = 0;
        store.GetDrink(i, a, b, c);
        CResRef spell;
        store.GetCure(i, spell, a);
    }
    if (entries > 0) {
        store.ReplaceItemResRef(0, CResRef("FUZZITM"));
        store.RemoveItem(entries - 1, false);
        store.RemoveItem(0, true);
        store.RemoveEmptyItems();
    }
    CItem stack(CResRef("FUZZITM"), 20, 1, 1, 0, 0);
    store.AddItemWithStock(stack, 0x3);
}

// Numbers read from the input in turn, repeating; 0 without input.
class CallArguments {
public:
    CallArguments(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int32_t Next()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4 && m_size > 0; ++i, ++m_at)
            value = (value << 8) | m_data[m_at % m_size];
        return int32_t(value);
    }
    // A small number around the lists' lengths, negative ones included.
    int32_t Index() { return Next() % 40 - 4; }
    std::string Text()
    {
        std::string text;
        for (int i = 0; i < 12 && m_size > 0; ++i, ++m_at)
            text += char(m_data[m_at % m_size]);
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// What the store menus call, with arguments from the input.
void CallTheRows(CScreenStore& screen, CVasGame& game, CallArguments& args)
{
    for (int round = 0; round < 3; ++round) {
        screen.SelectStoreItem(args.Index(), args.Next() & 1);
        screen.SelectGroupItem(args.Index(), args.Next() & 1);
        screen.SelectIdentifyItem(args.Index(), args.Next() & 1);
        screen.SelectSpellItem(args.Index(), args.Next() & 1);
        screen.SetStoreItemCount(args.Index(), args.Next());
        screen.SetGroupItemCount(args.Index(), args.Next());
        screen.SetRoomType(args.Index() % 7);
        const int32_t value = args.Next();
        screen.GetPanelButtonPanelId(value);
        screen.GetPanelButtonEnabled(value);
        screen.GetPanelButtonSequence(value);
        screen.GetPanelButtonToolTip(value);
        screen.GetPanelButtonId(value);
        CScreenStore::GetMenuName(value);
        screen.IsRoomTypeClickable(value);
        screen.GetRoomCost();
        screen.IsStealEnabled();
        screen.IsSpriteOrderable();
        screen.IsMainDoneButtonClickable();
        screen.IsBuyItemButtonClickable();
        screen.IsSellItemButtonClickable();
        screen.IsStealItemButtonClickable();
        screen.IsIdentifyItemButtonClickable();
        screen.IsBuySpellButtonClickable();
        screen.IsRentRoomButtonClickable();
        game.m_nPartyGold = uint32_t(args.Next());
        if (lua_State* L = PellixGetLua()) {
            const std::string text = args.Text();
            lua_pushlstring(L, text.data(), text.size());
            lua_setglobal(L, "storeDonateAmountEdit");
        }
        screen.IsDonateButtonClickable();
        screen.OnBuyItemButtonClick();
        screen.OnSellItemButtonClick();
        screen.OnIdentifyItemButtonClick();
        screen.OnBuySpellButtonClick();
        screen.OnBuyDrinkButtonClick(args.Index());
        screen.OnDonateButtonClick();
        screen.OnRentRoomButtonClick();
        screen.RestParty();
        screen.OnStealItemButtonClick();
        game.DeleteQueuedItems();
    }
}

// The store screen over the store for the member at the portrait slot.
void ShowOnStoreScreen(CVasGame& game, CGameSprite& customer, const CResRef& name, CallArguments& args)
{
    if (lua_State* L = PellixGetLua()) {
        lua_newtable(L);
        lua_setglobal(L, "store");
    }
    CScreenStore screen;
    screen.EnterStore(CAIObjectType(), customer.GetAIType(), name);
    screen.SetSelectedCharacterIndex(game.GetPortraitSlot(customer.m_id));
    for (int32_t menu : {CScreenStore::kPanelBuySell, CScreenStore::kPanelHealing}) {
        screen.SetCurrentMenuId(menu);
        screen.UpdateBuySellPanel();
        screen.UpdateIdentifyPanel();
        screen.UpdateBuySpellPanel();
        screen.UpdateBuyDrinksPanel();
    }
    for (int32_t room = 0; room <= 5; ++room) {
        screen.m_nRoomType = room;
        screen.UpdateRentRoomPanel();
    }
    // Every row selected, then the lists rebuilt over the selection.
    for (CScreenStore::CList* rows : {&screen.m_lStoreItems, &screen.m_lGroupItems, &screen.m_lSpellItems,
                                      &screen.m_lIdentifyItems})
        for (auto& row : *rows) {
            row->m_bSelected = 1;
            row->m_nAmountSelected = 2;
        }
    screen.UpdateBuySellPanel();
    screen.UpdateIdentifyPanel();
    screen.UpdateBuySpellPanel();
    screen.OpenBag(name);
    screen.UpdateBuySellPanel();
    CallTheRows(screen, game, args);
    screen.CloseBag(false);
    if (!screen.HasStoreOpen())
        screen.EnterStore(CAIObjectType(), customer.GetAIType(), name);
    screen.SetSelectedCharacterIndex(game.GetPortraitSlot(customer.m_id));
    CallTheRows(screen, game, args);
    screen.ReleaseStore();
}

void RunInGame(CallArguments& args)
{
    FuzzGameScope scope;
    CVasGame* game = scope.Game();
    if (game == nullptr)
        return;
    FuzzPartyMember member(*game, 2);
    CGameSprite* creature = member.Get();
    if (creature == nullptr)
        return;
    const CResRef name("FUZZSTO");
    const CString item("FUZZITM");
    creature->AddItemToInventory(new CItem(CResRef("FUZZITM"), 3, 1, 1, 0, 1), 0, 0, 0, 0);
    ShowOnStoreScreen(*game, *creature, name, args);
    int32_t refusal = 0;
    for (int slot = 18; slot <= 33; ++slot)
        if (CItem* held = creature->m_items[slot])
            game->AddItemToBag(name, *held, refusal);
    game->CountItemsInStore(name, item, 0);
    game->CountItemsInStore(name, item, 1);
    game->AddItemToStore(name, item, 0, 0);
    game->AddItemToStore(name, item, 5, 1);
    game->UseItemChargesInStore(name, item, 2, 0);
    game->ReplaceItemInStore(name, item, CString("FUZZITM"));
    delete game->TakeItemFromStore(name, item);
    game->RemoveItemsFromStore(name, item, 2);
    game->ChangeStoreMarkup(name, 150, 40);
    CTypedPtrList<CPtrList, CItem*> taken;
    game->EmptyStore(name, taken);
    while (!taken.IsEmpty())
        delete taken.RemoveHead();
    // The game's cache of open stores: opened, then let go (written back).
    if (game->GetStore(name, 0) != nullptr)
        while (game->FindStore(name) != nullptr)
            game->ReleaseStore(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Another target's state, when one is installed, is put back after:
    // it may be held nowhere else.
    lua_State* previous = PellixGetLua();
    static const bool s_ready = Setup();
    (void)s_ready;
    FuzzSharedLua();
    const FuzzPair parts = FuzzSplit(data, size);
    std::string storeBytes, itemBytes;
    if (parts.first)
        storeBytes.assign(reinterpret_cast<const char*>(parts.first), parts.firstSize);
    if (parts.second)
        itemBytes.assign(reinterpret_cast<const char*>(parts.second), parts.secondSize);
    dimmGetResByName("FUZZSTO", CStore::kResType, 0)->SetData(storeBytes.data(), int(storeBytes.size()), false, true);
    dimmGetResByName("FUZZITM", 1005, 0)->SetData(itemBytes.data(), int(itemBytes.size()), false, true);
    {
        CStore store(CResRef("FUZZSTO"));
        Exercise(store);
        store.Save();
    }
    CStore::InvalidateStoreResource(CResRef("FUZZSTO"));
    {
        CStore reloaded(CResRef("FUZZSTO"));
        Exercise(reloaded);
    }
    // The game meets the store as the input has it, not as saved above.
    dimmGetResByName("FUZZSTO", CStore::kResType, 0)->SetData(storeBytes.data(), int(storeBytes.size()), false, true);
    CallArguments args(data, std::min<size_t>(size, 64));
    RunInGame(args);
    if (previous)
        PellixSetLua(previous);
    return 0;
}
