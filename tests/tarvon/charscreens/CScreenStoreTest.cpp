// The store screen over store, item and spell files from the data-kit
// writers read by the real resource manager, with party members of the
// game: the kinds and their panels, entering and leaving by session role,
// the screen's pause and keys, the lists with their selection carried over
// a rebuild, and the `store` table the menus read.

#include "tests/tarvon/charscreens/StoreScreenFixture.h"

#include <limits>

namespace store_screen_test {

// Opens stores of each kind on the store screen and checks the state it keeps and the rows it
// publishes to Lua. A test usually calls Enter to open a store for the customer, has an Update
// method rebuild a list, and reads it back. The screen's own vectors count rows from 0 while the
// Lua tables count from 1, so m_lStoreItems[1] is row 2 of storeItems. Store files, party and rule
// tables have to be in place before the Enter or Update that reads them. A visit ends through
// EndStore, which saves the store, through ReleaseStore, or by switching to another engine.
TEST_F(CScreenStoreTest, EachKindOffersItsPanelsInButtonOrderAndOpensOnItsFirst)
{
    using S = CScreenStore;
    // Unused buttons hold -1. Two rows break the plain rule that the first button's panel opens: a
    // temple with donations has panel 5 on its first button but opens on 9, and a kind above 5 has
    // no buttons at all yet answers 2. Kind 4 shows that flags alone give no panels, for with
    // 0xFFFF set it still offers none.
    const struct {
        const char* what;
        uint32_t kind, flags;
        std::vector<int32_t> panels;
        int32_t first;
        const char* icon;
    } cases[] = {
        {"store with identify and healing", 0, S::kFlagIdentify | S::kFlagHealing, {2, 4, 5, -1}, 2, "STORSTOR"},
        {"tavern that sells", 1, S::kFlagSell, {8, 2, -1, -1}, 8, "STORTVRN"},
        {"inn with buying and drinks", 2, S::kFlagBuy | S::kFlagDrinks, {7, 2, 8, -1}, 7, "STORINN"},
        {"temple with donations", 3, S::kFlagBuy | S::kFlagIdentify, {5, 9, 2, 4}, 9, "STORTMPL"},
        {"temple without donations", 3, S::kFlagNoDonation, {5, -1, -1, -1}, 5, "STORTMPL"},
        {"kind 4", 4, 0xFFFF, {-1, -1, -1, -1}, -1, ""},
        {"bag", 5, S::kFlagIdentify, {2, 4, -1, -1}, 2, "STORBAG"},
        {"a kind above 5", 9, 0xFFFF, {-1, -1, -1, -1}, 2, ""},
    };
    LoadMenus(Menu("STORE_CHOOSER"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        datakit::StoreFileData data;
        data.type = c.kind;
        data.flags = c.flags;
        // The loop variable is a reference into the array, so the subtraction gives the row's
        // index and each case gets a file name of its own, KIND0 to KIND7.
        const std::string name = "KIND" + std::to_string(&c - cases);
        Store(name.c_str(), data);
        Enter(name.c_str());
        ASSERT_TRUE(m_screen->HasStoreOpen());
        EXPECT_EQ(std::vector<int32_t>(std::begin(m_screen->m_nPanelIds), std::end(m_screen->m_nPanelIds)), c.panels);
        EXPECT_EQ(m_screen->GetDefaultMenuId(), c.first);
        m_screen->OnActivate();
        EXPECT_EQ(Text(nullptr, 0, "icon"), c.icon);
        // OnActivate pushed the menu. Popping it and releasing the store lets the next case start
        // with neither.
        uiPopMenu("STORE_CHOOSER");
        m_screen->ReleaseStore();
    }
    // Without a store the icon is empty.
    m_screen->OnActivate();
    EXPECT_EQ(Text(nullptr, 0, "icon"), "");
    uiPopMenu("STORE_CHOOSER");
}

TEST_F(CScreenStoreTest, AloneTheStoreIsLoadedAndSavedBackWithTheShoppingFlagPosted)
{
    Enter();
    ASSERT_TRUE(m_screen->HasStoreOpen());
    EXPECT_EQ(m_screen->m_bStoreOpen, 1);
    EXPECT_EQ(m_screen->m_nSelectedCharacter, 0);
    // The proprietor serves the customer in its area: its charisma counts.
    EXPECT_EQ(m_screen->m_nCustomerCharisma, 15);
    // Takes one sword from the open store, 3 down to 2. The change lives in memory until EndStore
    // writes it, which the fresh CStore below proves by reading 2.
    ASSERT_TRUE(m_screen->m_pStore->RemoveItem(0, false));
    m_screen->EndStore();
    EXPECT_FALSE(m_screen->HasStoreOpen());
    // 1 was posted on entering and 0 on leaving, in that order.
    EXPECT_EQ(SetInStoreFlags(), (std::vector<uint8_t>{1, 0}));
    CStore saved(CResRef("SHOP"));
    EXPECT_EQ(saved.GetItemStockCount(0), 2u);
    // A proprietor in another area serves nobody: charisma 9.
    CGameArea* other = PutArea(1, "AR0200");
    CGameSprite* away = AddCreature("Away", 128);
    away->AddToArea(other, CPoint(10, 10), 0, 0);
    Enter("SHOP", away);
    EXPECT_EQ(m_screen->m_nCustomerCharisma, 9);
}

// The first half plays the host and checks that the screen works on an object other than the
// cached one, and that the cache entry is gone after EndStore. The second half plays a client that
// gets no store.
TEST_F(CScreenStoreTest, TheHostUsesTheStoreCacheAndAClientWithoutTheStoreLeavesTheSession)
{
    JoinSession(true);
    m_customer->m_controllerPlayer = 1;
    Enter();
    ASSERT_TRUE(m_screen->HasStoreOpen());
    CStore* cached = m_game->FindStore(CResRef("SHOP"));
    ASSERT_NE(cached, nullptr);
    EXPECT_NE(cached, m_screen->m_pStore);
    EXPECT_EQ(m_screen->m_pStore->GetEntryCount(), 3);
    m_screen->EndStore();
    EXPECT_EQ(m_game->FindStore(CResRef("SHOP")), nullptr);

    // A client whose host does not answer leaves the session.
    m_app->m_router.DiscardMessages();
    JoinSession(false);
    // With no time to wait, the request to the host fails at once instead of holding up the test.
    m_app->m_messenger.m_nClientTimeout = 0;
    Enter();
    EXPECT_FALSE(m_screen->HasStoreOpen());
    EXPECT_FALSE(m_app->m_network.IsMultiplayer());
    // The router was emptied before the client's part, so the flags of the host's visit cannot
    // show up here. An empty list means that the failed opening posted none.
    EXPECT_TRUE(SetInStoreFlags().empty());
}

TEST_F(CScreenStoreTest, ABagOutsideASessionPausesTheWorldAndTheRoomsMenuKeepsTheStore)
{
    LoadMenus(Menu("STORE_CHOOSER") + Menu("STORE_ROOMS"));
    // Starts unpaused, so the pause seen below must come from activating the screen with a bag
    // open. Leaving for the world undoes it and closes the bag.
    m_world->m_bPaused = 0;
    Enter("BAG01");
    m_app->SelectEngine(m_screen);
    EXPECT_EQ(m_world->m_bPaused, 1);
    EXPECT_FALSE(m_game->m_worldTime.m_active);
    EXPECT_TRUE(uiIsMenuOnStack("STORE_CHOOSER"));
    m_app->SelectEngine(m_world);
    EXPECT_EQ(m_world->m_bPaused, 0);
    EXPECT_TRUE(m_game->m_worldTime.m_active);
    EXPECT_FALSE(m_screen->HasStoreOpen());
    EXPECT_FALSE(uiIsMenuOnStack("STORE_CHOOSER"));

    // A rest from the rooms panel deactivates the screen without ending the
    // visit.
    Enter();
    m_app->SelectEngine(m_screen);
    // The menu on the stack is the one difference from the first half, where the same switch to
    // the world closed the store.
    ASSERT_EQ(uiPushMenu("STORE_ROOMS"), 1);
    m_app->SelectEngine(m_world);
    EXPECT_TRUE(m_screen->HasStoreOpen());
    uiPopMenu("STORE_ROOMS");
}

// The second party member stands in another area and is tried three times: alive with no healing
// panel set, alive on the healing panel, and dead on the healing panel. Only the last try moves
// the selection from 0 to 1.
TEST_F(CScreenStoreTest, APortraitInAnotherAreaIsServedOnlyDeadOnTheHealingPanel)
{
    CGameArea* other = PutArea(1, "AR0200");
    CGameSprite* away = AddCreature("Away");
    away->AddToArea(other, CPoint(10, 10), 0, 0);
    away->m_baseStats.m_hitPoints = 5;
    SetParty({m_customer, away});
    Enter();
    m_screen->OnPortraitSelect(1);
    EXPECT_EQ(m_screen->m_nSelectedCharacter, 0);
    // The screen learns which panel is showing from this Lua number, so setting it is enough to
    // stand on the healing panel.
    GameLuaSetNumber("storeCurMenuId", CScreenStore::kPanelHealing);
    m_screen->OnPortraitSelect(1);
    EXPECT_EQ(m_screen->m_nSelectedCharacter, 0);
    away->m_baseStats.m_hitPoints = 0;
    m_screen->OnPortraitSelect(1);
    EXPECT_EQ(m_screen->m_nSelectedCharacter, 1);
    // The panels were published for the new customer.
    EXPECT_EQ(Rows("healingSpells"), 3);
}

TEST_F(CScreenStoreTest, StoreRowsCountPerSlotAndKeepTheirSelectionWhileTheEntryStaysTheSame)
{
    // Thirteen of the sixteen pack slots are taken, which leaves the three that the maxCount
    // values below are worked out from.
    for (int slot = 0; slot < 13; ++slot)
        Pack(slot, "SWORD");
    Enter();
    m_screen->UpdateBuySellPanel();
    ASSERT_EQ(Rows("storeItems"), 3);
    // Three free slots: a sword a slot, arrows of 20 two a slot.
    EXPECT_EQ(Number("storeItems", 1, "maxCount"), 3);
    EXPECT_EQ(Number("storeItems", 2, "stackSize"), 20);
    // Three free slots times two stacks of 20 in each, since an arrow slot holds 40. The sword row
    // gets 3, one for each slot.
    EXPECT_EQ(Number("storeItems", 2, "maxCount"), 6);
    EXPECT_EQ(Number("storeItems", 1, "stackSize"), 0);
    EXPECT_EQ(Number("storeItems", 3, "count"), CScreenStore::kUnlimited);
    EXPECT_NE(Text("storeItems", 1, "label").find(" (3)"), std::string::npos);
    EXPECT_EQ(Text("storeItems", 3, "label").find('('), std::string::npos);
    EXPECT_EQ(Number("storeItems", 1, "valid"), 1);
    EXPECT_EQ(Number("storeItems", 1, "clickable"), 1);

    // A selected row keeps its selection and value across a rebuild.
    m_screen->m_lStoreItems[1]->m_bSelected = 1;
    m_screen->m_lStoreItems[1]->m_nAmountSelected = 2;
    // A value no price would give: finding 77 in m_nStoreCost after the rebuild shows that the old
    // row's value was carried over and not worked out again.
    m_screen->m_lStoreItems[1]->m_nValue = 77;
    m_screen->UpdateBuySellPanel();
    EXPECT_EQ(Number("storeItems", 2, "highlight"), 1);
    EXPECT_EQ(Number("storeItems", 2, "amountSelected"), 2);
    EXPECT_EQ(m_screen->m_nStoreCost, 77);
    // Another machine changed the stack size: the selection is lost.
    m_screen->m_pStore->GetItemEntry(1)->m_item.m_usageCount[0] = 30;
    // The entry's stack went from 20 to 30, so it no longer matches the row it was selected as.
    // Its selection goes, and its 77 leaves the cost with it.
    m_screen->UpdateBuySellPanel();
    EXPECT_EQ(Number("storeItems", 2, "highlight"), 0);
    EXPECT_EQ(m_screen->m_nStoreCost, 0);

    // With a bag open an unlimited entry may be taken 999 times.
    m_screen->OpenBag(CResRef("BAG01"));
    EXPECT_EQ(Number("storeItems", 3, "maxCount"), 999);
    // While a bag is open the group list shows the bag's contents. Closing the bag brings back the
    // 13 rows of the pack.
    EXPECT_EQ(Number("groupItems", 1, "numInStock"), 1);
    EXPECT_NE(Text("groupItems", 1, "label").find(" (1)"), std::string::npos);
    m_screen->OnCloseBagButtonClick();
    EXPECT_FALSE(m_screen->IsCloseBagButtonClickable());
    EXPECT_EQ(Rows("groupItems"), 13);
}

// The pack holds an item that a store refuses by its header flag, a bag, and a stack of arrows.
// Each case opens a store or bag over this same pack and compares which rows are valid.
TEST_F(CScreenStoreTest, TheGroupListValidatesByHeaderFlagAndHidesBagsInABag)
{
    Pack(0, "CHARM");
    Pack(1, "POUCH");
    Pack(2, "ARROW", 12);
    struct Case {
        const char* what;
        const char* store;
        uint32_t extraFlags;
        std::vector<int32_t> valid;
        int hidden;
    };
    // The valid list has one number for each row shown. In the bag case it has two, because the
    // pouch gets no row and is counted in m_nHiddenBags instead.
    const Case cases[] = {
        {"a store refuses a flagged item", "SHOP", 0, {0, 1, 1}, 0},
        {"a store with 0x8000 takes it", "SHOP", CScreenStore::kFlagBuysHeaderFlagged, {1, 1, 1}, 0},
        {"a bag leaves bags out; the flag plays no part", "BAG01", 0, {1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(c.store);
        // The flag is added to the open store, not to its file, so it has to be set after Enter
        // and before the list is built.
        m_screen->m_pStore->SetField32(CStore::kFieldFlags,
                                       m_screen->m_pStore->GetField32(CStore::kFieldFlags) | c.extraFlags);
        m_screen->UpdateGroupItems();
        std::vector<int32_t> valid;
        for (const auto& row : m_screen->m_lGroupItems)
            valid.push_back(row->m_bValid);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(m_screen->m_nHiddenBags, c.hidden);
    }
    // A stackable backpack item is labelled with its stack.
    Enter();
    m_screen->UpdateBuySellPanel();
    EXPECT_EQ(Number("groupItems", 3, "numInStock"), 12);
    // -1 stands for an item that does not stack and so shows no number.
    EXPECT_EQ(Number("groupItems", 1, "numInStock"), -1);
}

// Prices and stock come from files: a stock beyond the range of a row's
// count, a cost of raising beyond its value, and the sum of two prices near
// the top are held at the bound.
TEST_F(CScreenStoreTest, CountsAndPricesBeyondARowsRangeAreHeldAtItsBound)
{
    datakit::TwoDAWriter raise;
    raise.Columns({"COST"});
    // The cost still fits an int32_t, whose top is 2,147,483,647. The row passes it only through a
    // markup, such as the one that takes 707 to 1060 in the next test.
    raise.Row("1", {"2000000000"});
    const std::string text = raise.Build();
    m_game->m_ruleTables.m_tabRaisDead.LoadText(text.data(), text.size());
    m_customer->m_aiObjectType.m_class = 2;
    m_customer->m_derivedStats.m_level1 = 1;
    datakit::StoreFileData dear;
    // Read as a signed number this stock would be -16, so a plain cast would give a negative
    // count.
    dear.items = {Entry("SWORD", 0xFFFFFFF0u)};
    // Both prices are 2,147,483,632, only 15 below the top. Their sum is 4,294,967,264, which
    // would wrap to -32 in 32 bits.
    dear.cures = {{"SPPR712", 1}, {"SPPR999", 0x7FFFFFF0}, {"SPPR998", 0x7FFFFFF0}};
    Store("DEAR", dear);
    Enter("DEAR");
    m_screen->UpdateStoreItems();
    ASSERT_EQ(m_screen->m_lStoreItems.size(), 1u);
    EXPECT_EQ(m_screen->m_lStoreItems[0]->m_nCount, std::numeric_limits<int32_t>::max());
    m_screen->UpdateSpellItems();
    ASSERT_EQ(m_screen->m_lSpellItems.size(), 3u);
    EXPECT_EQ(m_screen->m_lSpellItems[0]->m_nValue, std::numeric_limits<int32_t>::max());
    // Set on the rows directly, because SelectSpellItem keeps one spell selected at a time and the
    // sum needs two.
    m_screen->m_lSpellItems[1]->m_bSelected = 1;
    m_screen->m_lSpellItems[2]->m_bSelected = 1;
    m_screen->UpdateSpellCost();
    EXPECT_EQ(m_screen->m_nSpellCost, std::numeric_limits<int32_t>::max());
}

TEST_F(CScreenStoreTest, RaisingTheDeadIsPricedByLevelAndEachHealingSpellByItsNeed)
{
    datakit::TwoDAWriter raise;
    raise.Columns({"COST"});
    // Each level has a cost of its own, so a lookup in the wrong row would show. Level 7 gives 7 *
    // 101 = 707.
    for (int level = 1; level <= 8; ++level)
        raise.Row(std::to_string(level), {std::to_string(level * 101)});
    const std::string text = raise.Build();
    m_game->m_ruleTables.m_tabRaisDead.LoadText(text.data(), text.size());
    m_customer->m_aiObjectType.m_class = 2;
    m_customer->m_derivedStats.m_level1 = 7;
    Enter();
    m_screen->UpdateBuySpellPanel();
    ASSERT_EQ(Rows("healingSpells"), 3);
    EXPECT_EQ(Number("healingSpells", 1, "value"), 707);
    // Half as much again as the 707 of the first row: 1060.5, with the fraction dropped.
    EXPECT_EQ(Number("healingSpells", 2, "value"), 1060);
    EXPECT_EQ(Text("healingSpells", 1, "icon"), "SPICONB");

    // The rows come in groups that differ in one thing, to pin down each limit. SPPR401 is useful
    // at 1 of 10 hit points but not at 2, SPPR502 at 2 of 20 but not at 3. SPPR607 ignores one
    // lost hit point and answers to state 0x4000. State 0x800 rules out SPPR103, SPPR212 and
    // SPPR999 but is what makes SPPR504 useful. A spell with no rule of its own, SPPR999, counts
    // as useful otherwise.
    const struct {
        const char* spell;
        int hp, maxHp;
        uint32_t state;
        bool useful;
    } cases[] = {
        {"SPPR103", 9, 10, 0, true},      {"SPPR103", 10, 10, 0, false},   {"SPPR103", 0, 10, 0x800, false},
        {"SPPR401", 1, 10, 0, true},      {"SPPR401", 2, 10, 0, false},    {"SPPR502", 2, 20, 0, true},
        {"SPPR502", 3, 20, 0, false},     {"SPPR607", 29, 30, 0x4000, true}, {"SPPR607", 29, 30, 0, false},
        {"SPPR212", 5, 5, 0x4000, true},  {"SPPR212", 5, 5, 0x4800, false}, {"SPPR212", 5, 5, 0, false},
        {"SPPR504", 0, 5, 0x800, true},   {"SPPR712", 5, 5, 0, false},     {"SPPR713", 5, 5, 0x2, true},
        {"SPPR713", 5, 5, 0, false},      {"SPPR303", 5, 5, 0, false},     {"SPPR307", 5, 5, 0, false},
        {"SPPR999", 5, 5, 0, true},       {"SPPR999", 5, 5, 0x800, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.spell) + " hp " + std::to_string(c.hp) + " state " + std::to_string(c.state));
        m_customer->m_baseStats.m_hitPoints = int16_t(c.hp);
        // Current hit points are set in the base statistics, the maximum and the state flags in
        // the derived ones.
        m_customer->m_derivedStats.m_maxHitPoints = int16_t(c.maxHp);
        m_customer->m_derivedStats.m_stateFlags = c.state;
        CStoreEntry row;
        row.m_resRef = CResRef(c.spell);
        EXPECT_EQ(m_screen->IsHealingSpellUseful(0, row), c.useful);
    }
    // Dispellable magic and curses make the two cures useful.
    m_customer->m_derivedStats.m_stateFlags = 0;
    auto* effect = new CGameEffect(20, 0, 0);
    effect->m_flags = 1;
    effect->m_res = CResRef("SPWEB");
    m_customer->m_timedEffectList.AddTail(effect);
    CStoreEntry dispel;
    dispel.m_resRef = CResRef("SPPR303");
    EXPECT_TRUE(m_screen->IsHealingSpellUseful(0, dispel));
    // Only the effect's source changes here. The same effect counts as dispellable when it comes
    // from SPWEB and not when it comes from SPHEALIN.
    effect->m_res = CResRef("SPHEALIN");
    EXPECT_FALSE(m_screen->IsHealingSpellUseful(0, dispel));
    // The source is still SPHEALIN, so for the curse check the effect's id decides.
    effect->m_effectId = 283;
    CStoreEntry curse;
    curse.m_resRef = CResRef("SPPR307");
    EXPECT_TRUE(m_screen->IsHealingSpellUseful(0, curse));
    // No customer: nothing is useful.
    EXPECT_FALSE(m_screen->IsHealingSpellUseful(3, curse));
}

TEST_F(CScreenStoreTest, TheBoundMembersReachTheScreenFromTheMenus)
{
    OpenTarvonLUABindings(PellixGetLua());
    Enter();
    RunLua("storeScreen:OpenBag('BAG01')");
    ASSERT_TRUE(m_screen->IsCloseBagButtonClickable());
    // The answers are turned into 1 and 0 because GameLuaGetNumber reads numbers. Its default of
    // -1 would show that the script set nothing.
    RunLua("closable = storeScreen:IsCloseBagButtonClickable() and 1 or 0 "
           "container = storeScreen:IsContainer() and 1 or 0");
    EXPECT_EQ(GameLuaGetNumber("closable", -1), 1);
    EXPECT_EQ(GameLuaGetNumber("container", -1), 0);
    RunLua("storeScreen:OnCloseBagButtonClick()");
    EXPECT_FALSE(m_screen->IsCloseBagButtonClickable());
    lua_State* L = PellixGetLua();
    // A table where a name is expected must raise a Lua error. The message it leaves on the stack
    // is popped to keep the stack level.
    EXPECT_NE(luaL_dostring(L, "storeScreen:OpenBag({})"), LUA_OK);
    lua_pop(L, 1);
    RunLua("storeScreen:UpdateBuySellPanel()");
    EXPECT_EQ(Rows("storeItems"), 3);
    // The menus make the table; without it the screen makes none.
    RunLua("store = nil");
    // Both updates must cope with the missing table and must not put a new one in its place.
    m_screen->UpdateBuySellPanel();
    m_screen->UpdateBuyDrinksPanel();
    lua_getglobal(L, "store");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

} // namespace store_screen_test
