// The store screen's selection, button questions and transactions over
// store, item, dialog and rule-table files from the data-kit writers: what
// the menus may press, buying into the backpack and the bag, selling,
// stealing with scripted rolls, and the temple, inn and tavern services.

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/script/CAIAction.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/charscreens/StoreScreenFixture.h"
#include "tools/datakit/DialogFileWriter.h"

namespace store_screen_test {

// Presses the store screen's buttons and checks what moved: gold, stock, pack slots, popups and
// the texts written into the Lua table. The fixture adds a store named STALL and a Lua popupInfo
// that records each reference, so that a refusal can be told from a silent result. A transaction
// runs in a fixed order: Enter a store, update the panel to build its rows, select rows and set
// counts, then click. Rows describe the pack as it was at the last update, so a test that changes
// the pack updates again, unless the stale rows are the point.
constexpr uint32_t kMovable = 0x4;

// Calls through Lua's storeScreen and calls on m_screen reach the same object, so the tests mix
// the two and use Lua where the binding itself is to be covered.
class CScreenStoreTradeTest : public CScreenStoreTest {
protected:
    void WriteInstall() override
    {
        // The listed references get strings that the tests compare through SelfName. Low
        // references read back as a number sign and the number: 21 gives "#21", 77 gives "#77".
        WriteSelfNamingStrings(m_install, {0xF001B7, 0xF00408, 0xF004BD, 0xF004BE, 0xF00482}, 100);
    }
    void SetUp() override
    {
        CScreenStoreTest::SetUp();
        // Items the party can carry about; the gem must be identified.
        Item("SWORD", 2, 1, 100, kMovable);
        // An arrow slot holds up to 40. The sword's limit is 1, so each sword needs a slot of its
        // own.
        Item("ARROW", 5, 40, 2, kMovable);
        Item("CHARM", 1, 1, 50, 0x1 | kMovable);
        datakit::ItemFileData gem;
        gem.itemType = 34;
        gem.price = 40;
        gem.flags = kMovable;
        // Gives the gem a lore requirement, so that a packed one starts unidentified. Its two
        // descriptions differ, 20 and 21, so a text shows which of them was used.
        gem.lore = 10;
        gem.description = 20;
        gem.identifiedDescription = 21;
        Override("GEM.itm", datakit::ItemFile(gem));
        // Prices as marked up: charisma and reputation add 50% each.
        for (C2DATable* table : {&m_game->m_ruleTables.m_tabCHRMODST, &m_game->m_ruleTables.m_tabREPMODST}) {
            // A table with no rows and a default of 50: whatever row is asked for, the answer is
            // 50. Prices then do not hang on the customer's charisma or the party's reputation.
            const std::string text = datakit::TwoDAWriter("50").Columns({"A"}).Build();
            table->LoadText(text.data(), text.size());
        }
        // One entry for each item: the shop of the fixture sells swords twice.
        datakit::StoreFileData stall;
        // Stock lookups by name stop at the first match, so a second sword entry would make the
        // counts below ambiguous.
        stall.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSell;
        stall.items = {Entry("SWORD", 3), Entry("ARROW", 10, 0, 20)};
        stall.boughtTypes = {2, 5, 34};
        stall.cures = {{"SPPR504", 100}, {"SPPR212", 30}};
        Store("STALL", stall);
        OpenTarvonLUABindings(PellixGetLua());
        // Recreated for each test, so the list starts empty. Tests that loop over cases clear it
        // themselves.
        RunLua("popups = {} function popupInfo(ref) popups[#popups + 1] = ref end");
    }
    void TearDown() override
    {
        // Ends the scripted rolls, so none is left over for the next test.
        PellixScriptRand(nullptr, 0);
        CScreenStoreTest::TearDown();
    }
    // A value of a Lua expression, as text.
    std::string Lua(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        // The stack height is noted first and restored on both ways out, so that a call leaves
        // nothing behind.
        const int top = lua_gettop(L);
        const std::string chunk = "return tostring(" + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
            // Copied into a std::string before the stack is reset, since Lua's pointer is good
            // only while the value stays on the stack. The error text is returned, so a failed
            // expression shows up in the comparison.
            const std::string error = lua_tostring(L, -1);
            lua_settop(L, top);
            return "error: " + error;
        }
        const std::string value = lua_tostring(L, -1);
        lua_settop(L, top);
        return value;
    }
    // Reads the recorded references back in the order they were shown. An error text from Lua
    // would make std::stoi throw, and the test would fail there.
    std::vector<int> Popups()
    {
        std::vector<int> refs;
        const int n = std::stoi(Lua("#popups"));
        for (int i = 1; i <= n; ++i)
            refs.push_back(std::stoi(Lua("popups[" + std::to_string(i) + "]")));
        return refs;
    }
    // The backpack begins at index 18 of the creature's items; slots 0 to 15 here are items 18 to
    // 33.
    CItem* PackItem(int slot) const { return m_customer->m_items[18 + slot]; }
    // Both ends are included: 0 to 13 fills fourteen slots and leaves two.
    void FillPack(int from, int to, const char* item = "SWORD")
    {
        for (int slot = from; slot <= to; ++slot)
            Pack(slot, item);
    }
    // Needs an open store. It gives 0 for an item not listed as well as for one sold out, unlike
    // StockOf in the session test.
    uint32_t Stock(const char* item) const
    {
        const CStore& store = *m_screen->m_pStore;
        for (int32_t i = 0; i < store.GetEntryCount(); ++i)
            if (store.GetItemResRef(i) == CResRef(item))
                return store.GetItemStockCount(i);
        return 0;
    }
    // Class 4 passes the thief check and class 2 does not, as the stealing test shows. The skill
    // goes into both the derived and the previous statistics, so the two sets agree.
    void MakeThief(int16_t skill)
    {
        m_customer->m_aiObjectType.m_class = 4;
        m_customer->m_derivedStats.m_pickPockets = skill;
        m_customer->m_previousStats.m_pickPockets = skill;
    }
    std::string Token(const char* name)
    {
        CString value;
        GameGetStringTable()->m_tokens.Lookup(name, value);
        return value.GetString();
    }
};

TEST_F(CScreenStoreTradeTest, SelectionAndCountsPriceOnlyTheUnitsThatWillBeBought)
{
    Enter("STALL");
    m_screen->UpdateBuySellPanel();
    const int32_t unit = m_screen->GetStoreItem(0).m_nUnitPrice;
    ASSERT_GT(unit, 0);
    // Three swords in stock: ten asked for store three, priced as three.
    m_screen->SelectStoreItem(0, true);
    // The count is cut to the stock before the price is worked out; pricing the ten asked for
    // would charge for seven swords that are not there.
    m_screen->SetStoreItemCount(0, 10);
    EXPECT_EQ(m_screen->GetStoreItem(0).m_nAmountSelected, 3);
    EXPECT_EQ(m_screen->GetStoreCost(), 3 * unit);
    // Deselecting gives back amount 1 at the unit price.
    m_screen->SelectStoreItem(0, false);
    EXPECT_EQ(m_screen->GetStoreItem(0).m_nAmountSelected, 1);
    EXPECT_EQ(m_screen->GetStoreItem(0).m_nValue, unit);
    EXPECT_EQ(m_screen->GetStoreCost(), 0);
    // A stack in the pack may be sold unit by unit up to its size.
    Pack(0, "ARROW", 30);
    m_screen->UpdateBuySellPanel();
    m_screen->SelectGroupItem(0, true);
    m_screen->SetGroupItemCount(0, 50);
    EXPECT_EQ(m_screen->GetGroupItem(0).m_nAmountSelected, 40) << "the item's largest stack bounds the count";
    // Indices outside the lists change nothing and still refresh.
    m_screen->SelectStoreItem(99, true);
    // One index past the end and one below zero. Both calls must leave the rows alone.
    m_screen->SetGroupItemCount(-1, 5);
    EXPECT_EQ(m_screen->GetStoreCost(), 0);

    // One healing spell at a time, through the bound rows.
    m_screen->UpdateBuySpellPanel();
    // The second selection clears the first, so the cost below is that of row 1 alone and not a
    // sum.
    RunLua("storeScreen:SelectSpellItem(0, true) storeScreen:SelectSpellItem(1, true)");
    EXPECT_FALSE(m_screen->GetSpellItem(0).m_bSelected);
    EXPECT_TRUE(m_screen->GetSpellItem(1).m_bSelected);
    EXPECT_TRUE(m_screen->IsBuySpellButtonClickable());
    EXPECT_EQ(Lua("storeScreen:GetSpellCost()"), std::to_string(m_screen->GetSpellItem(1).m_nValue));
}

TEST_F(CScreenStoreTradeTest, PanelButtonsAnswerByTheirPanelsAndRoomsByTheStoresBits)
{
    datakit::StoreFileData inn;
    inn.type = CScreenStore::kKindInn;
    inn.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagDrinks;
    // Room n is on offer when bit n - 1 is set, and its price is at index n - 1. 0x5 sets bits 0
    // and 2, which gives rooms 1 and 3 at 5 and 30 gold.
    inn.roomFlags = 0x5;
    inn.roomPrices[0] = 5;
    inn.roomPrices[2] = 30;
    Store("INN", inn);
    // Asked before Enter, while the screen has no store to read panels from.
    EXPECT_EQ(Lua("storeScreen:GetPanelButtonPanelId(0)"), "-1") << "no store: every button unused";
    EXPECT_EQ(Lua("storeScreen:GetPanelButtonToolTip(0)"), "-1");
    Enter("INN");
    // The inn offers rooms, buying and drinks on buttons 0 to 2.
    const struct {
        int button;
        const char* panel;
        const char* enabled;
        const char* frame;
        int32_t toolTip;
    } buttons[] = {
        {0, "7", "1", "6", 0xF00497}, {1, "2", "1", "0", 0xF00360}, {2, "8", "1", "5", 0xF003C4},
        {3, "-1", "0", "0", -1},      {4, "-1", "0", "0", -1},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        const std::string n = std::to_string(b.button);
        EXPECT_EQ(Lua("storeScreen:GetPanelButtonPanelId(" + n + ")"), b.panel);
        // The type is checked because Lua counts the number 0 as true: a menu has to compare this
        // answer with 1 and cannot test it as a boolean.
        EXPECT_EQ(Lua("type(storeScreen:GetPanelButtonEnabled(" + n + "))"), "number");
        EXPECT_EQ(Lua("storeScreen:GetPanelButtonEnabled(" + n + ")"), b.enabled);
        EXPECT_EQ(Lua("storeScreen:GetPanelButtonSequence(" + n + ")"), b.frame);
        EXPECT_EQ(Lua("storeScreen:GetPanelButtonToolTip(" + n + ")"), std::to_string(b.toolTip));
    }
    // The lookup the other way round, from panel to button. Panel 8 sits on button 2; panel 9 is
    // not offered here and gives -1.
    EXPECT_EQ(Lua("storeScreen:GetPanelButtonId(8)"), "2");
    EXPECT_EQ(Lua("storeScreen:GetPanelButtonId(9)"), "-1");
    // A panel without a menu gives nil, so the lookup must not fall back on a neighbour's name.
    const std::pair<int, const char*> menus[] = {{2, "STORE_BUYSELL"}, {3, "nil"},  {4, "STORE_IDENTIFY"},
                                                 {6, "nil"},           {9, "STORE_DONATE"}, {10, "nil"}};
    for (const auto& [panel, menu] : menus)
        EXPECT_EQ(Lua("storeScreen:GetMenuName(" + std::to_string(panel) + ")"), menu) << panel;

    // Rooms 1 and 3 are on offer; 0 and 5 never are.
    const std::pair<int, bool> rooms[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, false}};
    for (const auto& [room, clickable] : rooms)
        EXPECT_EQ(m_screen->IsRoomTypeClickable(room), clickable) << room;
    RunLua("storeScreen:SetRoomType(3)");
    EXPECT_EQ(Lua("storeScreen:GetRoomType()"), "3");
    EXPECT_EQ(Lua("storeScreen:GetRoomCost()"), "30");
    EXPECT_TRUE(m_screen->IsRentRoomButtonClickable());
    EXPECT_EQ(Text(nullptr, 0, "roomText"), SelfName(0xF001B7));
    // A room type outside the list costs nothing, and must not read past the price array.
    m_screen->SetRoomType(7);
    EXPECT_EQ(m_screen->GetRoomCost(), 0);
    EXPECT_TRUE(m_screen->IsMainDoneButtonClickable());
    // Cancelling is refused while this machine does not control the store. The flag is put back at
    // once so that the rest of the test fixture sees its usual state.
    m_world->m_bStoreControlledHere = 0;
    EXPECT_FALSE(m_screen->IsMainCancelButtonClickable());
    m_world->m_bStoreControlledHere = 1;
}

TEST_F(CScreenStoreTradeTest, BuyAndSellButtonsWeighTheSpaceAndTheCapacity)
{
    datakit::StoreFileData bag;
    bag.type = CScreenStore::kKindBag;
    bag.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSell;
    bag.boughtTypes = {2, 5};
    Store("OPENBAG", bag);
    // The same data is written a second time with a limit. TIGHTBAG may hold 2 units and already
    // holds 1 arrow.
    bag.capacity = 2;
    bag.items = {Entry("ARROW", 1, 0, 1)};
    Store("TIGHTBAG", bag);
    Enter("STALL");
    m_screen->UpdateBuySellPanel();
    EXPECT_FALSE(m_screen->IsBuyItemButtonClickable()) << "nothing selected";
    m_screen->SelectStoreItem(0, true);
    EXPECT_TRUE(m_screen->IsBuyItemButtonClickable());
    // Without a bag the pack's 16 slots bound the purchase: 15 taken.
    FillPack(0, 14, "CHARM");
    // Selected again so that the button is judged with one slot left, which a single sword just
    // fills.
    m_screen->SelectStoreItem(0, true);
    m_screen->SetStoreItemCount(0, 1);
    EXPECT_TRUE(m_screen->IsBuyItemButtonClickable());
    Pack(15, "CHARM");
    m_screen->UpdateBuySellPanel();
    EXPECT_FALSE(m_screen->IsBuyItemButtonClickable()) << "a full pack";
    // Each slot is deleted and set to null, since the creature would otherwise keep pointers to
    // freed items. The empty pack also makes sure that only the bag bounds the next cases.
    for (int slot = 0; slot < 16; ++slot) {
        delete m_customer->m_items[18 + slot];
        m_customer->m_items[18 + slot] = nullptr;
    }

    // An open bag of capacity 0 takes anything selected; one of capacity 2
    // holding one unit takes one sword more, not two.
    const struct {
        const char* bag;
        int32_t count;
        bool clickable;
    } bags[] = {{"OPENBAG", 3, true}, {"TIGHTBAG", 1, true}, {"TIGHTBAG", 2, false}};
    for (const auto& b : bags) {
        SCOPED_TRACE(std::string(b.bag) + " " + std::to_string(b.count));
        m_screen->OpenBag(CResRef(b.bag));
        ASSERT_TRUE(m_screen->IsCloseBagButtonClickable());
        // Opening a bag drops the earlier selection, so the button is off until a row is chosen
        // again.
        EXPECT_FALSE(m_screen->IsBuyItemButtonClickable());
        m_screen->SelectStoreItem(0, true);
        m_screen->SetStoreItemCount(0, b.count);
        EXPECT_EQ(m_screen->IsBuyItemButtonClickable(), b.clickable);
        m_screen->CloseBag(false);
    }

    // Selling: the store's capacity counts its stock (3 swords, 10 arrows).
    datakit::StoreFileData small;
    small.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSell;
    small.boughtTypes = {2};
    small.items = {Entry("SWORD", 3)};
    // The stock is the three swords of this store, and two are offered to it: 3 + 2 = 5 fits a
    // capacity of 5 and not one of 4. Capacity 0 means no limit.
    const struct {
        uint16_t capacity;
        int32_t selling;
        bool clickable;
    } capacities[] = {{0, 2, true}, {5, 2, true}, {4, 2, false}};
    Pack(0, "SWORD");
    Pack(1, "SWORD");
    for (const auto& c : capacities) {
        SCOPED_TRACE(c.capacity);
        small.capacity = c.capacity;
        // A file name for each capacity, SMALL0, SMALL5 and SMALL4, so that no case meets the
        // store of another.
        const std::string name = "SMALL" + std::to_string(c.capacity);
        Store(name.c_str(), small);
        Enter(name.c_str());
        m_screen->UpdateBuySellPanel();
        EXPECT_FALSE(m_screen->IsSellItemButtonClickable());
        for (int row = 0; row < c.selling; ++row)
            m_screen->SelectGroupItem(row, true);
        EXPECT_EQ(m_screen->IsSellItemButtonClickable(), c.clickable);
    }
}

// Changes one condition at a time from a state in which stealing works, so each refusal has a
// single cause: the store's flag, the number of rows, the class, and which player controls the
// customer.
TEST_F(CScreenStoreTradeTest, StealingNeedsAThiefOneRowAndAStoreThatAllowsIt)
{
    datakit::StoreFileData den;
    den.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSteal;
    den.items = {Entry("SWORD", 3), Entry("CHARM", 3)};
    Store("DEN", den);
    Enter("STALL");
    MakeThief(50);
    EXPECT_FALSE(m_screen->IsStealEnabled()) << "the shop lacks the steal flag";
    Enter("DEN");
    EXPECT_TRUE(m_screen->IsStealEnabled());
    EXPECT_EQ(Lua("storeScreen:IsStealEnabled()"), "true");
    m_screen->UpdateBuySellPanel();
    EXPECT_FALSE(m_screen->IsStealItemButtonClickable());
    m_screen->SelectStoreItem(0, true);
    EXPECT_TRUE(m_screen->IsStealItemButtonClickable());
    m_screen->SelectStoreItem(1, true);
    EXPECT_FALSE(m_screen->IsStealItemButtonClickable()) << "two rows";
    m_customer->m_aiObjectType.m_class = 2;
    EXPECT_FALSE(m_screen->IsStealEnabled()) << "not a thief";
    // A customer played on another machine: false before the flags.
    MakeThief(50);
    JoinSession(true);
    m_customer->m_controllerPlayer = 2;
    EXPECT_FALSE(m_screen->IsStealEnabled());
}

TEST_F(CScreenStoreTradeTest, BuyingFillsTheFreeSlotThenAMatchingStackAndChargesOnlyWhatFits)
{
    Enter("STALL");
    // Two slots are free when the rows are built. Each takes two stacks of 20, so a count of three
    // passes.
    FillPack(0, 13);
    m_screen->UpdateBuySellPanel();
    const int32_t arrows = m_screen->GetStoreItem(1).m_nUnitPrice;
    m_screen->SelectStoreItem(1, true);
    m_screen->SetStoreItemCount(1, 3);
    ASSERT_EQ(m_screen->GetStoreItem(1).m_nAmountSelected, 3);
    // The pack fills up before the purchase: one free slot is left.
    Pack(14, "SWORD");
    // The rows are now out of date on purpose: one slot went after the count was accepted, so the
    // purchase itself has to find out what fits.
    RunLua("storeScreen:OnBuyItemButtonClick()");
    // Twenty arrows into the free slot, twenty onto that stack (40 at most),
    // the third twenty skipped and not charged.
    ASSERT_NE(PackItem(15), nullptr);
    EXPECT_EQ(PackItem(15)->GetResRef(), CResRef("ARROW"));
    EXPECT_EQ(PackItem(15)->GetUsageCount(0), 40);
    // The party starts with 1000 gold. Two of the three units are paid for, and the stock falls by
    // the same two, from 10 to 8.
    EXPECT_EQ(m_game->m_nPartyGold, uint32_t(1000 - 2 * arrows));
    EXPECT_EQ(Stock("ARROW"), 8u);
    EXPECT_FALSE(m_screen->GetStoreItem(1).m_bSelected);
    // A purchase that fits only in part ends without a popup.
    EXPECT_TRUE(Popups().empty());

    // A party short of gold is told so and nothing changes.
    m_game->m_nPartyGold = 0;
    // Frees the slot again, so that the refusal below can only come from the lack of gold.
    delete m_customer->m_items[18 + 15];
    m_customer->m_items[18 + 15] = nullptr;
    m_screen->UpdateBuySellPanel();
    m_screen->SelectStoreItem(0, true);
    m_screen->OnBuyItemButtonClick();
    EXPECT_EQ(Popups(), std::vector<int>{0xF00363});
    EXPECT_EQ(m_game->m_nPartyGold, 0u);
    EXPECT_EQ(Stock("SWORD"), 3u);
    EXPECT_EQ(PackItem(15), nullptr);

    // Into an open bag: the unit leaves the store for the bag.
    datakit::StoreFileData bag;
    bag.type = CScreenStore::kKindBag;
    bag.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSell;
    bag.boughtTypes = {2, 5};
    Store("SACK", bag);
    m_game->m_nPartyGold = 1000;
    // From here purchases go to the bag. Opening it after the gold is restored leaves the
    // destination as the one thing that changed.
    m_screen->OpenBag(CResRef("SACK"));
    m_screen->SelectStoreItem(0, true);
    const int32_t price = m_screen->GetStoreItem(0).m_nUnitPrice;
    m_screen->OnBuyItemButtonClick();
    EXPECT_EQ(Stock("SWORD"), 2u);
    ASSERT_EQ(m_screen->m_pBag->GetEntryCount(), 1);
    EXPECT_EQ(m_screen->m_pBag->GetItemResRef(0), CResRef("SWORD"));
    EXPECT_EQ(m_game->m_nPartyGold, uint32_t(1000 - price));
}

TEST_F(CScreenStoreTradeTest, SellingTakesUnitByUnitAndStopsAtAStolenItem)
{
    datakit::StoreFileData buyer;
    buyer.flags = CScreenStore::kFlagSell;
    buyer.boughtTypes = {2, 5};
    Store("BUYER", buyer);
    // FENCE is BUYER with one flag more, so any difference between the two in the loop below comes
    // from that flag.
    buyer.flags |= CScreenStore::kFlagBuysStolen;
    Store("FENCE", buyer);
    Enter("BUYER");
    Pack(0, "ARROW", 10);
    m_screen->UpdateBuySellPanel();
    const int32_t unit = m_screen->GetGroupItem(0).m_nUnitPrice;
    m_screen->SelectGroupItem(0, true);
    m_screen->SetGroupItemCount(0, 3);
    m_screen->OnSellItemButtonClick();
    ASSERT_NE(PackItem(0), nullptr);
    EXPECT_EQ(PackItem(0)->GetUsageCount(0), 7);
    ASSERT_EQ(m_screen->m_pStore->GetEntryCount(), 1);
    // Three arrows sold one at a time end up in a single entry with a stock of 3. Each unit is one
    // arrow, as the usage count of 1 shows, and not a stack of three.
    EXPECT_EQ(m_screen->m_pStore->GetItemStockCount(0), 3u);
    EXPECT_EQ(m_screen->m_pStore->GetItemEntry(0)->m_item.m_usageCount[0], 1);
    EXPECT_EQ(m_game->m_nPartyGold, uint32_t(1000 + 3 * unit));

    // A stolen sword after an honest one: the first is paid, the sale ends.
    const struct {
        const char* store;
        bool refused;
    } stores[] = {{"BUYER", true}, {"FENCE", false}};
    for (const auto& s : stores) {
        SCOPED_TRACE(s.store);
        // Both cases run in one test, so the record of the first is cleared before the second.
        RunLua("popups = {}");
        Enter(s.store);
        m_game->m_nPartyGold = 1000;
        Pack(0, "SWORD");
        Pack(1, "SWORD");
        // Marks the second sword as stolen, the same bit that a theft sets on an item. It is set
        // before the rows are built.
        PackItem(1)->SetItemFlags(0x4);
        m_screen->UpdateBuySellPanel();
        // Both prices are read before the click, since the sale takes the swords away and the rows
        // no longer describe them.
        const int32_t honest = m_screen->GetGroupItem(0).m_nUnitPrice, stolen = m_screen->GetGroupItem(1).m_nUnitPrice;
        m_screen->SelectGroupItem(0, true);
        m_screen->SelectGroupItem(1, true);
        m_screen->OnSellItemButtonClick();
        EXPECT_EQ(PackItem(0), nullptr);
        EXPECT_EQ(PackItem(1) != nullptr, s.refused);
        EXPECT_EQ(Popups(), s.refused ? std::vector<int>{0xF00381} : std::vector<int>{});
        EXPECT_EQ(m_game->m_nPartyGold, uint32_t(1000 + honest + (s.refused ? 0 : stolen)));
        EXPECT_EQ(Stock("SWORD"), s.refused ? 1u : 2u);
        // BUYER leaves the refused sword in slot 1. For FENCE the slot is already null, and
        // deleting null does nothing.
        delete m_customer->m_items[19];
        m_customer->m_items[19] = nullptr;
    }
}

TEST_F(CScreenStoreTradeTest, IdentifyingMarksTheItemsAndWritesTheirTexts)
{
    datakit::StoreFileData sage;
    sage.flags = CScreenStore::kFlagIdentify | CScreenStore::kFlagBuy;
    // The price is for one item, so two selected gems cost 200 and leave 50 of the 250 gold.
    sage.identifyPrice = 100;
    Store("SAGE", sage);
    Enter("SAGE");
    Pack(0, "GEM");
    Pack(1, "GEM");
    ASSERT_FALSE(PackItem(0)->GetItemFlags() & CItem::kIdentified);
    m_screen->UpdateIdentifyPanel();
    EXPECT_FALSE(m_screen->IsIdentifyItemButtonClickable());
    m_screen->SelectIdentifyItem(0, true);
    m_screen->SelectIdentifyItem(1, true);
    EXPECT_EQ(m_screen->GetIdentifyCost(), 200);
    m_game->m_nPartyGold = 250;
    // Text already in the field must survive: the blocks are added after it.
    RunLua("store.identifyText = 'before\\n'");
    RunLua("storeScreen:OnIdentifyItemButtonClick()");
    std::string block;
    for (int slot : {0, 1}) {
        EXPECT_TRUE(PackItem(slot)->GetItemFlags() & CItem::kIdentified) << slot;
        EXPECT_FALSE(m_screen->GetIdentifyItem(slot).m_bSelected);
    }
    // One block for each gem: the identified description (21, not 20), the usability text, and a
    // line of 35 dashes. The gems are alike, so the same block appears twice.
    block = "#21\n" + std::string(PackItem(0)->GetUsabilityText().GetString()) + "\n" + std::string(35, '-') + "\n";
    EXPECT_EQ(Text(nullptr, 0, "identifyText"), "before\n" + block + block);
    EXPECT_EQ(m_game->m_nPartyGold, 50u);
    EXPECT_EQ(m_screen->GetIdentifyCost(), 0);
    // Short of gold: told so, nothing identified.
    Pack(2, "GEM");
    // Lists the third gem, which costs 100 while 50 gold is left. The two from before are
    // identified, and their selection was cleared.
    m_screen->UpdateIdentifyPanel();
    m_screen->SelectIdentifyItem(2, true);
    m_screen->OnIdentifyItemButtonClick();
    EXPECT_EQ(Popups(), std::vector<int>{0xF00362});
    EXPECT_FALSE(PackItem(2)->GetItemFlags() & CItem::kIdentified);
    EXPECT_EQ(m_game->m_nPartyGold, 50u);
}

TEST_F(CScreenStoreTradeTest, TheftsAreCaughtByTheScriptedRollAgainstSkillMinusFailure)
{
    LoadMenus(Menu("STORE_CHOOSER"));
    // The chance is skill minus failure, and a roll above it is caught: 80 - 20 = 60, so 60 gets
    // away and 61 does not. For 150 against 100 the difference would be 50 and a roll of 1 would
    // pass, so a failure of 100 needs its own rule.
    const struct {
        int16_t skill;
        uint16_t fail;
        int roll;  // rand() % 100 + 1 is roll + 1
        bool caught;
    } cases[] = {
        {50, 50, 0, true},    // skill equal to the failure: chance 0
        {150, 100, 0, true},  // failure 100 always catches
        {80, 20, 59, false},  // chance 60 against 60
        {80, 20, 60, true},   // chance 60 against 61
        {10, 20, 0, true},    // skill below the failure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " against " + std::to_string(c.fail) + " roll " + std::to_string(c.roll));
        // A store of its own for each case: a caught thief's store is saved.
        const std::string name = "DEN" + std::to_string(&c - cases);
        datakit::StoreFileData den;
        den.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSell | CScreenStore::kFlagSteal;
        den.stealDifficulty = c.fail;
        den.items = {Entry("SWORD", 3)};
        Store(name.c_str(), den);
        m_app->m_router.DiscardMessages();
        // Set on purpose before the theft, so that the 0 found after a caught one is known to come
        // from it.
        m_merchant->m_bAllowDialogInterrupt = 1;
        MakeThief(c.skill);
        // The screen has to be the active engine first; only then does finding the world active
        // afterwards show that being caught threw the party out.
        m_app->SelectEngine(m_screen);
        Enter(name.c_str());
        m_screen->UpdateBuySellPanel();
        m_screen->SelectStoreItem(0, true);
        PellixScriptRand(&c.roll, 1);
        const uint32_t gold = m_game->m_nPartyGold;
        m_screen->OnStealItemButtonClick();
        EXPECT_EQ(m_game->m_nPartyGold, gold) << "no gold changes hands";
        // Other triggers may be queued by then, so only those with id 94 are counted. The queue
        // was emptied at the top of the loop, so none is left from an earlier case.
        std::vector<CMessageSetTrigger*> triggers;
        for (CMessageSetTrigger* trigger : Queued<CMessageSetTrigger>())
            if (trigger->m_trigger.m_triggerId == 94)
                triggers.push_back(trigger);
        if (c.caught) {
            ASSERT_EQ(triggers.size(), 1u);
            EXPECT_EQ(triggers[0]->m_targetId, m_merchant->m_id);
            EXPECT_EQ(triggers[0]->m_trigger.m_cause.m_instance, m_customer->m_id);
            EXPECT_EQ(m_merchant->m_bAllowDialogInterrupt, 0);
            EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_world));
            EXPECT_FALSE(m_screen->HasStoreOpen());
            EXPECT_EQ(PackItem(0), nullptr);
            // The store saved without its flags offers nothing any more.
            Enter(name.c_str());
            m_screen->UpdateBuySellPanel();
            m_screen->SelectStoreItem(0, true);
            EXPECT_FALSE(m_screen->IsBuyItemButtonClickable());
            EXPECT_FALSE(m_screen->IsStealEnabled());
            Pack(0, "SWORD");
            // The pack changed, so the rows are built again. A sword is now there to sell, and the
            // button still refuses it.
            m_screen->UpdateBuySellPanel();
            m_screen->SelectGroupItem(0, true);
            EXPECT_FALSE(m_screen->IsSellItemButtonClickable());
        } else {
            EXPECT_TRUE(triggers.empty());
            ASSERT_NE(PackItem(0), nullptr);
            EXPECT_EQ(PackItem(0)->GetResRef(), CResRef("SWORD"));
            EXPECT_EQ(PackItem(0)->GetItemFlags() & 0x4, 0x4u) << "marked stolen";
            EXPECT_EQ(Stock("SWORD"), 2u);
            EXPECT_TRUE(m_screen->HasStoreOpen());
        }
        // Takes away the stolen sword, or the one packed for the sale check, so each case begins
        // with slot 0 empty.
        delete m_customer->m_items[18];
        m_customer->m_items[18] = nullptr;
        m_screen->ReleaseStore();
    }
}

TEST_F(CScreenStoreTradeTest, TheTempleHealsThroughTheProprietorAndWeighsDonations)
{
    datakit::StoreFileData temple;
    temple.type = CScreenStore::kKindTemple;
    temple.flags = CScreenStore::kFlagHealing;
    temple.cures = {{"SPPR212", 30}};
    temple.rumorsDonations = "TEMPLER";
    Store("TEMPLE", temple);
    datakit::DialogFileWriter rumours;
    // A state with no trigger to fail, whose text is reference 77. It is the "#77" of the donation
    // that earns a rumour.
    rumours.AddState({77, 0, 0, datakit::DialogFileWriter::kNone});
    Override("TEMPLER.dlg", rumours.Image());
    // TEMPLER was written after the fixture's setup, so the list of overrides is rebuilt and
    // scanned before the temple asks for the dialog.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    Enter("TEMPLE");
    // SPPR212 is useful to a customer in this state, as the healing test in the other screen tests
    // shows.
    m_customer->m_derivedStats.m_stateFlags = 0x4000;
    m_screen->UpdateBuySpellPanel();
    m_screen->SelectSpellItem(0, true);
    ASSERT_TRUE(m_screen->IsBuySpellButtonClickable());
    m_customer->m_bStatsChanged = 1;
    RunLua("storeScreen:OnBuySpellButtonClick()");
    ASSERT_FALSE(m_customer->m_actionQueue.IsEmpty());
    const CAIAction* cast = m_customer->m_actionQueue.GetHead();
    // The healing is queued as an action that carries the spell's name, so at this point the
    // customer has been charged (1000 - 30 = 970) but the action is still waiting.
    EXPECT_EQ(cast->m_actionId, 160);
    EXPECT_STREQ(cast->m_name1.GetString(), "SPPR212");
    EXPECT_EQ(m_customer->m_bStatsChanged, 0) << "the statistics were recomputed";
    EXPECT_EQ(m_game->m_nPartyGold, 970u);
    EXPECT_FALSE(m_screen->GetSpellItem(0).m_bSelected);
    m_game->m_nPartyGold = 10;
    m_screen->SelectSpellItem(0, true);
    m_screen->OnBuySpellButtonClick();
    EXPECT_EQ(Popups(), std::vector<int>{0xF00365});

    // Reputation 12: the threshold is column 8 of row 11 (550); DONARUMR 0
    // tells no rumour, 1 per gold tells one for 100 gold and more.
    datakit::TwoDAWriter reputation;
    reputation.Columns({"A", "B", "C", "D", "E", "F", "G", "H", "DONATION"});
    // Reputation is kept in tenths, so 120 reads the row named 12. The other rows ask for 9999,
    // more than the party has, so a wrong row could not raise the reputation.
    for (int row = 1; row <= 20; ++row)
        reputation.Row(std::to_string(row), {"0", "0", "0", "0", "10", "0", "0", "0", row == 12 ? "550" : "9999"});
    const std::string table = reputation.Build();
    m_game->m_ruleTables.m_tabReputati.LoadText(table.data(), table.size());
    const auto rumourChance = [this](const char* perGold) {
        datakit::TwoDAWriter chance;
        chance.Columns({"CHANCE"});
        chance.Row("0", {perGold});
        const std::string text = chance.Build();
        m_game->m_ruleTables.m_tabDONARUMR.LoadText(text.data(), text.size());
    };
    const std::string honoured = SelfName(0xF004BD), small = SelfName(0xF004BE);
    // 550 just meets the threshold and adds one point, 120 to 130; 549 just misses it. The third
    // row repeats the first with a certain rumour. A negative sum and one above the party's 1000
    // gold are refused.
    const struct {
        const char* amount;
        const char* perGold;
        int16_t reputationAfter;
        std::string text;
    } donations[] = {
        {"550", "0", 130, honoured + "\n\n"},
        {"549", "0", 120, small + "\n\n"},
        {"550", "1", 130, honoured + "\n\n#77\n\n"},
        {"-50", "0", 120, ""},
        {"2000", "0", 120, ""},
    };
    for (const auto& d : donations) {
        SCOPED_TRACE(d.amount);
        rumourChance(d.perGold);
        m_game->m_nReputation = 120;
        m_game->m_nPartyGold = 1000;
        // A new table for each case: donateText and hasDonated from the last one would otherwise
        // still be there.
        RunLua((std::string("store = {} storeDonateAmountEdit = '") + d.amount + "'").c_str());
        const bool clickable = m_screen->IsDonateButtonClickable();
        // Pressed even when the button is not clickable, so the handler has to refuse a bad amount
        // by itself.
        RunLua("storeScreen:OnDonateButtonClick()");
        EXPECT_EQ(m_game->m_nReputation, d.reputationAfter);
        EXPECT_EQ(clickable, !d.text.empty());
        if (d.text.empty()) {
            EXPECT_EQ(m_game->m_nPartyGold, 1000u);
            continue;
        }
        EXPECT_EQ(m_game->m_nPartyGold, uint32_t(1000 - std::stoi(d.amount)));
        EXPECT_EQ(Text(nullptr, 0, "donateText"), d.text);
        EXPECT_EQ(Number(nullptr, 0, "hasDonated"), 1);
        // The field never asks for more than the party has left.
        const int amount = std::stoi(d.amount);
        // After 550 of 1000 gold 450 are left, so the field drops to 450. After 549 it drops to
        // 451.
        EXPECT_EQ(Lua("storeDonateAmountEdit"), std::to_string(std::min(amount, 1000 - amount)));
    }
}

TEST_F(CScreenStoreTradeTest, TheTavernServesUpToTheLimitWithRumoursInTurn)
{
    datakit::StoreFileData tavern;
    tavern.type = CScreenStore::kKindTavern;
    // The second number is the price. 20 can be paid, while 5000 is more than the party has.
    tavern.drinks = {{5, 20, 100}, {6, 5000, 100}};
    tavern.rumorsDrinks = "TAVERNR";
    Store("TAVERN", tavern);
    datakit::DialogFileWriter rumours;
    rumours.AddState({81, 0, 0, datakit::DialogFileWriter::kNone});
    rumours.AddState({82, 0, 0, datakit::DialogFileWriter::kNone});
    Override("TAVERNR.dlg", rumours.Image());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    datakit::TwoDAWriter intox;
    intox.Columns({"PER_DRINK", "RECOVERY", "LIMIT"});
    // Every constitution up to 12 gives the same numbers. At 30 a drink and a limit of 60 the
    // second drink reaches the limit and the third is refused.
    for (int con = 1; con <= 12; ++con)
        intox.Row(std::to_string(con), {"30", "1", "60"});
    const std::string table = intox.Build();
    m_game->m_ruleTables.m_tabIntoxCON.LoadText(table.data(), table.size());
    m_customer->m_baseStats.m_con = 10;
    // Set in the base and the derived statistics alike, so the row found does not depend on which
    // of them is read.
    m_customer->m_derivedStats.m_constitution = 10;
    Enter("TAVERN");
    // The first rumour is drawn from rand 0: the first true state.
    const int rolls[] = {0};
    PellixScriptRand(rolls, 1);
    // The field must exist and be empty, because each drink adds its text to what is there.
    RunLua("store.drinkText = ''");
    RunLua("storeScreen:OnBuyDrinkButtonClick(0)");
    m_screen->OnBuyDrinkButtonClick(0);
    EXPECT_EQ(Text(nullptr, 0, "drinkText"), "#81\n\n#82\n\n");
    EXPECT_EQ(m_customer->GetIntoxication(), 60);
    // Two drinks at 20 from 1000.
    EXPECT_EQ(m_game->m_nPartyGold, 960u);
    // At the limit the drink costs nothing and the customer is told why.
    m_screen->OnBuyDrinkButtonClick(0);
    EXPECT_EQ(Text(nullptr, 0, "drinkText"), "#81\n\n#82\n\n" + SelfName(0xF00408) + "\n\n");
    EXPECT_EQ(m_game->m_nPartyGold, 960u);
    // Too dear, or no such drink: the text stays.
    m_screen->OnBuyDrinkButtonClick(1);
    EXPECT_EQ(Popups(), std::vector<int>{0xF00361});
    // The tavern has drinks 0 and 1. An index past the end or below zero does nothing, and adds no
    // popup to the one for the price.
    m_screen->OnBuyDrinkButtonClick(2);
    m_screen->OnBuyDrinkButtonClick(-1);
    EXPECT_EQ(Popups().size(), 1u);
    EXPECT_EQ(m_game->m_nPartyGold, 960u);
}

TEST_F(CScreenStoreTradeTest, ARoomRestTellsTheHoursAndHealing)
{
    m_game->m_options.m_bRestHealParty = 1;
    datakit::StoreFileData inn;
    inn.type = CScreenStore::kKindInn;
    inn.roomFlags = 0xF;
    // Index 2 is the price of room type 3, the one rented below. It costs 1 gold, so a party with
    // none is refused.
    inn.roomPrices[2] = 1;
    Store("INN", inn);
    const std::string rooms = "menu { name 'STORE_ROOMS' label { area 0 0 10 10 } }";
    uiLoadMenuText(rooms.data(), int(rooms.size()));
    // The rooms menu must be on the stack: a rest switches away from the screen, and this menu is
    // what keeps the store open through the switch.
    ASSERT_EQ(uiPushMenu("STORE_ROOMS"), 1);
    Enter("INN");
    m_customer->m_derivedStats.m_maxHitPoints = 10;
    // Nine hit points are missing from 10. Three rounds heal them, so a round gives three.
    m_customer->m_baseStats.m_hitPoints = 1;
    m_screen->SetRoomType(3);
    m_game->m_nPartyGold = 0;
    m_screen->OnRentRoomButtonClick();
    EXPECT_EQ(Popups(), std::vector<int>{0xF00364});
    m_game->m_nPartyGold = 100;
    const uint32_t before = m_game->m_worldTime.GetCurrentTime();
    RunLua("storeScreen:RestParty()");
    const uint32_t elapsed = m_game->m_worldTime.GetCurrentTime() - before;
    // A round is 36000 time units, which the HOUR token counts as eight hours: 3 * 36000 = 108000
    // units make 24 hours.
    EXPECT_EQ(elapsed, 3u * 36000u) << "three rounds heal the nine hit points";
    EXPECT_EQ(Token("HOUR"), "24");
    EXPECT_EQ(Token("HP"), "9");
    // The room is used up by the rest. Its type goes back to 0, and another stay has to be chosen
    // anew.
    EXPECT_EQ(m_screen->GetRoomType(), 0);
    EXPECT_EQ(Text(nullptr, 0, "roomText"), SelfName(0xF00482));
    uiPopMenu("STORE_ROOMS");
}

} // namespace store_screen_test
