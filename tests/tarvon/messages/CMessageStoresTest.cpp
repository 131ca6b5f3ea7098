// The store messages as a machine of a session receives them: the host's
// cached copy, a client's spoilt copy, the two sides of the store screen
// and their refreshes, store mode and the shopping flag; store and item
// files from the data-kit writers, read by the real resource manager.
#include "tarvon/messages/CMessageStores.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/FrameRefusals.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/AreaSightMessageWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace message_stores_test {

datakit::StoreEntry Entry(const std::string& item, uint32_t inStock, uint32_t entryFlags = 0)
{
    datakit::StoreEntry entry;
    entry.item = item;
    entry.inStock = inStock;
    entry.entryFlags = entryFlags;
    return entry;
}

std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

std::string RemoveFrame(const char* store, const char* item)
{
    return datakit::BareMessageFrame(79, datakit::NameBytes(store) + datakit::NameBytes(item));
}

// The stock of the first entry of that name, -1 without one.
int64_t StockOf(const CStore& store, const char* item)
{
    for (int32_t i = 0; i < store.GetEntryCount(); ++i)
        if (store.GetItemResRef(i) == CResRef(item))
            return store.GetItemStockCount(i);
    return -1;
}

class CMessageStoresTest : public TarvonAppTest {
protected:
    // A shop with five arrows, a sword and an endless supply of bolts; a
    // bag with two arrows.
    void Start(bool bHost)
    {
        datakit::ItemFileData arrow;
        arrow.itemType = 5;
        arrow.maxStack = 40;
        Override("ARROW.itm", datakit::ItemFile(arrow));
        Override("BOLT.itm", datakit::ItemFile(arrow));
        datakit::ItemFileData sword;
        sword.itemType = 20;
        Override("SWORD.itm", datakit::ItemFile(sword));
        datakit::StoreFileData shop;
        shop.items = {Entry("ARROW", 5), Entry("SWORD", 1), Entry("BOLT", 7, CStore::kInfinite)};
        Override("STO01.sto", datakit::StoreFile(shop));
        datakit::StoreFileData bag;
        bag.type = CStore::kTypeBag;
        bag.items = {Entry("ARROW", 2)};
        Override("BAG01.sto", datakit::StoreFile(bag));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_screen = m_app->m_pScreenStore;
        m_app->m_network.m_nSessionState = 1;
        m_app->m_network.m_bHosting = bHost ? 1 : 0;
        SetSessionSlot(m_app->m_network, 0, 1, "player1");
        SetSessionSlot(m_app->m_network, 1, 2, "player2");
    }
    void TearDown() override
    {
        if (m_screen != nullptr) {
            m_screen->m_pStore = nullptr;
            m_screen->m_pBag = nullptr;
            m_screen = nullptr;
        }
        m_visited.reset();
        m_bag.reset();
        m_app.reset();
        TarvonAppTest::TearDown();
    }
    bool Run(const std::string& frame) { return RunFrame(m_app->m_messenger, 1, frame); }
    // The screen shows the store on its store side: on the host the cached
    // copy (as opening it gives), on a client a copy of its own.
    CStore* ShowStore(const char* name, bool bCached)
    {
        m_screen->m_storeName = CResRef(name);
        if (bCached) {
            m_screen->m_pStore = m_game->GetStore(CResRef(name), 0);
        } else {
            m_visited = std::make_unique<CStore>(CResRef(name));
            m_screen->m_pStore = m_visited.get();
        }
        return m_screen->m_pStore;
    }
    CStore* ShowBag(const char* name)
    {
        m_bag = std::make_unique<CStore>(CResRef(name));
        m_screen->m_pBag = m_bag.get();
        m_screen->m_bagName = CResRef(name);
        return m_bag.get();
    }
    // The arrows the screen's store list shows once its store side was
    // rebuilt (-1: no such row, the side was not rebuilt).
    int32_t ArrowsListed() const
    {
        for (const auto& row : m_screen->m_lStoreItems)
            if (row->m_pItem != nullptr && row->m_pItem->GetResRef() == CResRef("ARROW"))
                return row->m_nCount;
        return -1;
    }
    static bool Spoilt(const char* name)
    {
        CRes* res = dimmGetResByName(name, CStore::kResType, 0);
        return res != nullptr && CRes::Demand(res) != nullptr && static_cast<const char*>(res->m_pData)[3] == 'O';
    }

    CVasGame* m_game = nullptr;
    CScreenStore* m_screen = nullptr;
    std::unique_ptr<CStore> m_visited;
    std::unique_ptr<CStore> m_bag;
};

// One arrow taken, over the machine's role, whether the host caches the
// store and which side of the store screen shows it.
TEST_F(CMessageStoresTest, ARemovalReachesTheHostsCopyAndEveryScreenShowingTheStore)
{
    enum Side { kNone, kStoreSide, kPartySide };
    const struct {
        const char* what;
        bool host;
        bool cached;
        Side side;
        int64_t cachedStock; // -1: not cached
        int64_t shownStock;  // -1: not shown
        int32_t listed; // the arrows the store list shows, -1 not rebuilt
        bool spoilt;
    } cases[] = {
        {"host, cached, not shown", true, true, kNone, 4, -1, -1, false},
        {"host, cached, store side", true, true, kStoreSide, 4, 4, 4, false},
        {"host, not cached, not shown", true, false, kNone, -1, -1, -1, false},
        {"host, not cached, party side", true, false, kPartySide, -1, 1, -1, false},
        {"client, not shown", false, false, kNone, -1, -1, -1, true},
        {"client, store side", false, false, kStoreSide, -1, 4, 4, true},
        {"client, party side", false, false, kPartySide, -1, 1, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.host);
        // The party side shows the bag; the store side then shows the shop.
        const char* name = c.side == kPartySide ? "BAG01" : "STO01";
        CStore* cached = c.cached ? m_game->GetStore(CResRef(name), 0) : nullptr;
        CStore* shown = nullptr;
        if (c.side == kStoreSide)
            shown = ShowStore(name, c.cached);
        if (c.side == kPartySide) {
            ShowStore("STO01", false);
            shown = ShowBag(name);
        }
        ASSERT_TRUE(Run(RemoveFrame(name, "ARROW")));
        EXPECT_EQ(cached ? StockOf(*cached, "ARROW") : -1, c.cachedStock);
        EXPECT_EQ(shown ? StockOf(*shown, "ARROW") : -1, c.shownStock);
        EXPECT_EQ(ArrowsListed(), c.listed);
        EXPECT_EQ(Spoilt(name), c.spoilt);
        // The visited store is left alone when the bag is the one named.
        if (c.side == kPartySide) {
            EXPECT_EQ(StockOf(*m_screen->m_pStore, "ARROW"), 5);
        }
        TearDown();
        TarvonAppTest::SetUp();
    }
}

TEST_F(CMessageStoresTest, TheHostDropsEmptiedEntriesMarkupsRefreshBothSidesAndBagsTakeAdds)
{
    Start(true);
    CStore* cached = ShowStore("STO01", true);
    ASSERT_NE(cached, nullptr);
    // Three removals of a stock of five leave two; the last sword goes with
    // its entry; an endless entry keeps its stock.
    const int64_t bolts = StockOf(*cached, "BOLT");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Run(RemoveFrame("STO01", "ARROW")));
    ASSERT_TRUE(Run(RemoveFrame("STO01", "SWORD")));
    ASSERT_TRUE(Run(RemoveFrame("STO01", "BOLT")));
    EXPECT_EQ(StockOf(*cached, "ARROW"), 2);
    EXPECT_EQ(StockOf(*cached, "SWORD"), -1);
    EXPECT_EQ(StockOf(*cached, "BOLT"), bolts);
    EXPECT_EQ(cached->GetEntryCount(), 2);
    EXPECT_EQ(ArrowsListed(), 2);
    EXPECT_EQ(m_screen->m_lStoreItems.size(), 2u);
    CScreenStore::FreeRows(m_screen->m_lStoreItems);

    // A markup changes the prices shown on both sides.
    ShowBag("BAG01");
    ASSERT_TRUE(Run(datakit::BareMessageFrame(134, datakit::NameBytes("STO01") + datakit::Int32Bytes(130) +
                                                       datakit::Int32Bytes(30))));
    EXPECT_EQ(cached->GetField32(CStore::kFieldSellMarkup), 130u);
    EXPECT_EQ(cached->GetField32(CStore::kFieldBuyMarkup), 30u);
    EXPECT_EQ(ArrowsListed(), 2);

    // An add for the bag shown on the party side goes to the bag.
    const std::string record = datakit::NameBytes("SWORD") + std::string("\0\0\1\0\0\0\0\0\0\0\0\0", 12);
    ASSERT_TRUE(Run(datakit::BareMessageFrame(78, datakit::NameBytes("BAG01") + record + datakit::Int32Bytes(1))));
    EXPECT_EQ(StockOf(*m_screen->m_pBag, "SWORD"), 1);
    EXPECT_EQ(StockOf(*cached, "SWORD"), -1);

    // A client's screen copy loses its sold-out entry as its list is
    // rebuilt.
    TearDown();
    TarvonAppTest::SetUp();
    Start(false);
    CStore* copy = ShowStore("STO01", false);
    ASSERT_TRUE(Run(RemoveFrame("STO01", "SWORD")));
    EXPECT_EQ(StockOf(*copy, "SWORD"), -1);
}

TEST_F(CMessageStoresTest, StoreModeFramesNameTheirSpecifiersAndSwitchScreens)
{
    Start(false);
    auto* customer = new CGameSprite;
    uint32_t id = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&id, customer, 0), CGameObjectRegistry::kSuccess);
    customer->m_id = int32_t(id);
    customer->m_controllerPlayer = 1;
    customer->m_controllerObjectId = 5;
    m_game->m_remoteObjects.Add(1, 5, id, 0);
    CAIObjectType merchant;
    merchant.m_name = "Merchant";
    CAIObjectType buyer;
    buyer.m_instance = customer->m_id;

    datakit::ObjectSpecifierRecord merchantRecord;
    merchantRecord.name = "Merchant";
    datakit::ObjectSpecifierRecord buyerRecord;
    buyerRecord.instance = {1, 5};
    CMessageEnterStoreMode enter(merchant, buyer, CResRef("STO01"));
    const std::string payload = PayloadOf(enter);
    EXPECT_EQ(payload, datakit::MessagePayload({1, 5}, datakit::EnterStoreModePayloadRest("STO01", merchantRecord,
                                                                                            buyerRecord)));
    EXPECT_EQ(payload.size(), 9u + 5 + (8 + 22) + 22);

    // A customer given as (0, -1) reads as instance -1 and runs; an
    // instance unknown here drops the frame with one line.
    datakit::ObjectSpecifierRecord nobody;
    const std::string anyone =
        datakit::MessageFrame(23, {}, datakit::EnterStoreModePayloadRest("sto01", merchantRecord, nobody));
    CMessageEnterStoreMode read;
    ASSERT_TRUE(read.Unmarshal(reinterpret_cast<const uint8_t*>(anyone.data()), uint32_t(anyone.size())));
    EXPECT_EQ(read.m_customer.m_instance, -1);
    EXPECT_EQ(read.m_merchant.m_name, CString("Merchant"));
    EXPECT_EQ(std::string(read.m_store.GetResRef(), 5), "STO01");
    EXPECT_TRUE(Run(anyone));
    datakit::ObjectSpecifierRecord stranger;
    stranger.instance = {2, 0x77};
    {
        LogCapture log;
        EXPECT_FALSE(
            Run(datakit::MessageFrame(23, {}, datakit::EnterStoreModePayloadRest("STO01", merchantRecord, stranger))));
        EXPECT_TRUE(LoggedOneLine(log, {"CMessageEnterStoreMode", "names an object unknown here"}));
    }

    const struct {
        const char* name;
        std::string frame;
    } frames[] = {
        {"CMessageEnterStoreMode",
         datakit::MessageFrame(23, {}, datakit::EnterStoreModePayloadRest("STO01", merchantRecord, nobody))},
        {"CMessageSetInStore", datakit::MessageFrame(98, {1, 5}, std::string("\x01", 1))},
        {"CMessageStoreRemoveItem", RemoveFrame("STO01", "ARROW")},
        {"CMessageStoreAddItem",
         datakit::BareMessageFrame(78, datakit::NameBytes("STO01") + datakit::NameBytes("ARROW") +
                                           std::string(12, '\0') + datakit::Int32Bytes(0))},
        {"CMessageStoreReplaceItem", datakit::BareMessageFrame(131, datakit::NameBytes("STO01") +
                                                                        datakit::NameBytes("ARROW") +
                                                                        datakit::NameBytes("BOLT"))},
        {"CMessageStoreDemand", datakit::BareMessageFrame(116, datakit::NameBytes("STO01"))},
        {"CMessageStoreRelease", datakit::BareMessageFrame(96, datakit::NameBytes("STO01"))},
        {"CMessageChangeStoreMarkup",
         datakit::BareMessageFrame(134, datakit::NameBytes("STO01") + datakit::Int32Bytes(1) + datakit::Int32Bytes(2))},
    };
    for (const auto& f : frames)
        EXPECT_TRUE(EveryCutRefusedWithOneLine(m_app->m_messenger, 0, f.frame, f.name)) << f.name;
    // The shopping flag lands on the creature.
    EXPECT_EQ(customer->m_bInStore, 1);
    ASSERT_TRUE(RunFrame(m_app->m_messenger, 0, datakit::MessageFrame(98, {1, 5}, std::string("\x00", 1))));
    EXPECT_EQ(customer->m_bInStore, 0);

    // Leaving store mode brings the world screen back; a cut frame does not.
    const std::string exit = datakit::MessageFrame(25, {});
    for (size_t length = 3; length < exit.size(); ++length) {
        LogCapture log;
        EXPECT_FALSE(RunFrame(m_app->m_messenger, 0, exit.substr(0, length))) << length;
        EXPECT_TRUE(LoggedOneLine(log, {"CMessageExitStoreMode", std::to_string(length) + " bytes"}));
    }
    m_app->SelectEngine(m_app->m_pScreenStore);
    ASSERT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStore);
    ASSERT_TRUE(RunFrame(m_app->m_messenger, 0, datakit::MessageFrame(25, {})));
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenWorld);
}

} // namespace message_stores_test
