// The store screen's purchases between whole machines over the session
// harness: a host that caches the store, and two clients that show copies
// of their own on their store screens; the store and item files from the
// data-kit writers.
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace store_session_test {

// Follows one purchase across three machines and checks when each copy of the store learns of it.
// Machine 0 is the host and keeps the store in its game's cache; machines 1 and 2 are clients
// whose screens show separate CStore objects made by the fixture. A test picks the acting machine
// with Use, gives it a customer, buys through the store screen and reads the counts that change at
// once, then runs Frame so that the message can travel. The chat key test uses the same machines
// but buys nothing.
int64_t StockOf(const CStore& store, const char* item)
{
    for (int32_t i = 0; i < store.GetEntryCount(); ++i)
        if (store.GetItemResRef(i) == CResRef(item))
            return store.GetItemStockCount(i);
    // Keeps an item the store does not list apart from one that is sold out, whose count would be
    // 0.
    return -1;
}

class CScreenStoreSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.price = 10;
        sword.flags = 0x4;  // movable
        Override("SWORD.itm", datakit::ItemFile(sword));
        datakit::StoreFileData shop;
        shop.flags = CScreenStore::kFlagBuy | CScreenStore::kFlagSell;
        datakit::StoreEntry swords;
        swords.item = "SWORD";
        swords.inStock = 5;
        swords.itemFlags = 0x1;
        shop.items = {swords};
        Override("STO01.sto", datakit::StoreFile(shop));
        // The item and store files must be written before this point, since the host and both
        // clients read them below.
        StartMachines(3);
        ListEveryone();
        Use(0);
        m_cached = m_apps[0]->m_pGame->GetStore(m_name, 0);
        ASSERT_NE(m_cached, nullptr);
        for (int i : {1, 2}) {
            Use(i);
            // Made before any purchase: once a client has bought something, a CStore it builds
            // from this name has no valid signature, as the first test shows.
            m_copies[i] = std::make_unique<CStore>(m_name);
            ASSERT_EQ(StockOf(*m_copies[i], "SWORD"), 5);
            // The screen only borrows this pointer; m_copies keeps ownership. Setting it by hand
            // skips the screen's own way of opening a store.
            m_apps[i]->m_pScreenStore->m_pStore = m_copies[i].get();
            m_apps[i]->m_pScreenStore->m_storeName = m_name;
        }
    }
    void TearDown() override
    {
        // The screens let go before the copies are freed, or they would hold dangling pointers
        // while the base class takes the machines down. This also runs after an assertion has cut
        // SetUp short, so an app may be null here.
        for (int i : {1, 2})
            if (m_apps[i])
                m_apps[i]->m_pScreenStore->m_pStore = nullptr;
        for (auto& copy : m_copies)
            copy.reset();
        SessionMachinesTest::TearDown();
    }
    // A party member of the machine, played there, alive and with an
    // empty pack.
    CGameSprite* Customer(int machine)
    {
        Use(machine);
        CVasGame& game = *m_apps[machine]->m_pGame;
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        // Add hands the new id back through its first argument; the creature and its AI object
        // must both carry it to be found as the same object.
        game.m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        creature->m_aiObjectType.m_instance = creature->m_id;
        creature->m_controllerPlayer = int32_t(GameLocalPlayerId());
        creature->m_baseStats.m_hitPoints = creature->m_baseStats.m_maxHitPoints = 10;
        for (uint8_t* ability : {&creature->m_baseStats.m_str, &creature->m_baseStats.m_int, &creature->m_baseStats.m_wis,
                                 &creature->m_baseStats.m_dex, &creature->m_baseStats.m_con, &creature->m_baseStats.m_cha})
            *ability = 10;
        creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
        game.m_characters[0] = game.m_characterPortraits[0] = creature->m_id;
        game.m_nCharacters = 1;
        return creature;
    }

    const CResRef m_name{"STO01"};
    CStore* m_cached = nullptr;
    // Indexed by machine. Slot 0 stays null, because the host is checked through m_cached.
    std::unique_ptr<CStore> m_copies[3];
};

TEST_F(CScreenStoreSessionTest, AClientsPurchaseReachesTheHostsCacheAndTheOtherClientsScreen)
{
    CGameSprite* customer = Customer(1);
    CScreenStore& screen = *m_apps[1]->m_pScreenStore;
    screen.SetSelectedCharacterIndex(0);
    // Builds the rows; SelectStoreItem(0) needs row 0 to exist.
    screen.UpdateBuySellPanel();
    ASSERT_EQ(screen.m_lStoreItems.size(), 1u);
    screen.SelectStoreItem(0, true);
    m_apps[1]->m_pGame->m_nPartyGold = 100;
    const uint32_t posted = m_apps[1]->m_router.GetPostedCount();
    screen.OnBuyItemButtonClick();
    ASSERT_NE(customer->m_items[18], nullptr);
    EXPECT_EQ(customer->m_items[18]->GetResRef(), CResRef("SWORD"));
    EXPECT_EQ(StockOf(*m_copies[1], "SWORD"), 4) << "the buyer's own copy at once";
    EXPECT_GT(m_apps[1]->m_router.GetPostedCount(), posted);
    // The client's copy of the resource is spoilt: a load asks the host.
    EXPECT_FALSE(CStore(m_name).HasValidSignature());
    EXPECT_EQ(StockOf(*m_cached, "SWORD"), 5) << "the host learns of it from the message";
    EXPECT_EQ(StockOf(*m_copies[2], "SWORD"), 5);
    // The news has two legs to go, buyer to host and host to the other client. The host's own
    // purchase below has one leg and gets two frames.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(StockOf(*m_cached, "SWORD"), 4);
    EXPECT_EQ(StockOf(*m_copies[2], "SWORD"), 4) << "the other client's open store";
    Use(2);
    // Nothing here calls an update on machine 2, so a row that reads 4 shows that the arriving
    // message rebuilt the list.
    EXPECT_EQ(m_apps[2]->m_pScreenStore->GetStoreItem(0).m_nCount, 4) << "its list rebuilt";
}

TEST_F(CScreenStoreSessionTest, TheHostsPurchaseChangesItsCacheAtOnceAndTheClientsAfterTheMessage)
{
    // The host's screen shows a copy of its own beside the cache.
    Use(0);
    CStore hostCopy(m_name);
    CScreenStore& screen = *m_apps[0]->m_pScreenStore;
    screen.m_pStore = &hostCopy;
    screen.m_storeName = m_name;
    CGameSprite* customer = Customer(0);
    screen.SetSelectedCharacterIndex(0);
    screen.UpdateBuySellPanel();
    screen.SelectStoreItem(0, true);
    m_apps[0]->m_pGame->m_nPartyGold = 100;
    screen.OnBuyItemButtonClick();
    // Cleared before the first ASSERT below: hostCopy is a local, a failed ASSERT returns at once,
    // and TearDown clears the pointers of machines 1 and 2 only.
    screen.m_pStore = nullptr;
    ASSERT_NE(customer->m_items[18], nullptr);
    EXPECT_EQ(StockOf(hostCopy, "SWORD"), 4);
    EXPECT_EQ(StockOf(*m_cached, "SWORD"), 4) << "the cache at once";
    EXPECT_EQ(StockOf(*m_copies[1], "SWORD"), 5);
    Frame();
    Frame();
    EXPECT_EQ(StockOf(*m_copies[1], "SWORD"), 4);
    EXPECT_EQ(StockOf(*m_copies[2], "SWORD"), 4);
}

// On a client in the session the chat key of the store screen (binding 26)
// puts the typing into the store's chat field, as it would over the world.
TEST_F(CScreenStoreSessionTest, TheChatKeyTypesIntoTheStoresChatFieldInTheSession)
{
    Use(1);
    const std::string menu = "menu { name 'STORE_CHATBAR' edit { name 'mpChatStoreButtonBar' area 0 0 200 20 "
                             "var storeChatText } }\n";
    uiLoadMenuText(menu.data(), int(menu.size()));
    ASSERT_TRUE(uiPushMenu("STORE_CHATBAR"));
    Customer(1);
    CScreenStore& screen = *m_apps[1]->m_pScreenStore;
    screen.SetSelectedCharacterIndex(0);
    m_apps[1]->m_pGame->m_keyBindings[26] = 'c';
    ASSERT_FALSE(uiIsEditFocused());
    // An unbound key goes first, so that the focus gained below can only come from the key given
    // to binding 26. OnKeyDown(1) is told that one key waits in the buffer.
    screen.GetKeyBuffer()[0] = 'x';
    screen.OnKeyDown(1);
    EXPECT_FALSE(uiIsEditFocused()) << "a key bound to nothing";
    screen.GetKeyBuffer()[0] = 'c';
    screen.OnKeyDown(1);
    EXPECT_TRUE(uiIsEditFocused());
    uiEndEdit();
    uiPopMenu("STORE_CHATBAR");
}

} // namespace store_session_test
