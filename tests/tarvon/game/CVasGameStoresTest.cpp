// The game's store cache and stock operations over the real application:
// store and item files from the data-kit writers in the override folder.
// Sessions are played over the session harness, this program being the
// host or a client, the other machines scripted peers.

#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

datakit::StoreEntry Entry(const std::string& item, uint32_t inStock, uint32_t entryFlags = 0)
{
    datakit::StoreEntry entry;
    entry.item = item;
    entry.inStock = inStock;
    entry.entryFlags = entryFlags;
    return entry;
}

class CVasGameStoresTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        datakit::ItemFileData arrow;
        arrow.itemType = 5;
        arrow.maxStack = 40;
        arrow.price = 2;
        Override("ARROW.itm", datakit::ItemFile(arrow));
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.price = 100;
        sword.lore = 10;
        Override("SWORD.itm", datakit::ItemFile(sword));
        datakit::ItemFileData wand;
        wand.itemType = 35;
        wand.price = 1000;
        datakit::ItemAbilityRecord zap;
        zap.charges = 10;
        wand.abilities = {zap};
        Override("WAND.itm", datakit::ItemFile(wand));
    }
    CVasGame& Start()
    {
        MakeWithEngines();
        m_game = m_app->m_pGame;
        return *m_game;
    }
    void Store(const std::string& name, const datakit::StoreFileData& store)
    {
        Override(name + ".sto", datakit::StoreFile(store));
    }
    static std::string Data(const char* name)
    {
        CRes* res = dimmGetResByName(name, CStore::kResType, 0);
        if (res == nullptr || CRes::Demand(res) == nullptr)
            return {};
        return std::string(static_cast<const char*>(res->m_pData), size_t(res->m_nSize));
    }
    // The stock of the item in the store's resource, entry by entry.
    static std::vector<uint32_t> Stock(const char* store, const char* item)
    {
        CStore copy{CResRef(store)};
        std::vector<uint32_t> stock;
        for (int32_t i = 0; i < copy.GetEntryCount(); ++i)
            if (copy.GetItemResRef(i) == CResRef(item))
                stock.push_back(copy.GetItemStockCount(i));
        return stock;
    }

    CVasGame* m_game = nullptr;
};

TEST_F(CVasGameStoresTest, TheCacheHoldsTwelveStoresAndWritesOneBackWhenTheLastUserLeaves)
{
    for (int i = 1; i <= 13; ++i)
        Store("STORE" + std::to_string(i), datakit::StoreFileData());
    CVasGame& game = Start();
    for (int i = 1; i <= 12; ++i)
        ASSERT_NE(game.GetStore(CResRef(("STORE" + std::to_string(i)).c_str()), 0), nullptr) << i;
    EXPECT_EQ(game.GetStore(CResRef("STORE13"), 0), nullptr);
    EXPECT_EQ(game.FindStore(CResRef("STORE13")), nullptr);

    CStore* store = game.GetStore(CResRef("STORE1"), 0);
    ASSERT_EQ(store, game.FindStore(CResRef("STORE1")));
    store->SetField32(CStore::kFieldBuyMarkup, 77);
    // The write-back flag saves the cached copy first.
    game.GetStore(CResRef("STORE1"), 1);
    EXPECT_EQ(CStore(CResRef("STORE1")).GetField32(CStore::kFieldBuyMarkup), 77u);
    store->SetField32(CStore::kFieldSellMarkup, 150);
    game.ReleaseStore(CResRef("STORE1"));
    game.ReleaseStore(CResRef("STORE1"));
    EXPECT_EQ(game.FindStore(CResRef("STORE1")), store);
    EXPECT_EQ(CStore(CResRef("STORE1")).GetField32(CStore::kFieldSellMarkup), 100u);
    game.ReleaseStore(CResRef("STORE1"));
    EXPECT_EQ(game.FindStore(CResRef("STORE1")), nullptr);
    EXPECT_EQ(CStore(CResRef("STORE1")).GetField32(CStore::kFieldSellMarkup), 150u);
    // The freed slot takes the thirteenth; unknown names change nothing.
    EXPECT_NE(game.GetStore(CResRef("STORE13"), 0), nullptr);
    game.ReleaseStore(CResRef("NOSUCH"));
    EXPECT_EQ(game.GetStore(CResRef("NOSUCH"), 0), nullptr);
    EXPECT_EQ(game.GetStore(CResRef("STORE1"), 0), nullptr);
}

TEST_F(CVasGameStoresTest, ABagTakesWhatFitsItAndPaysTheParty)
{
    datakit::StoreFileData bag;
    bag.type = CStore::kTypeBag;
    bag.capacity = 10;
    bag.buyMarkup = 50;
    bag.boughtTypes = {5, 20};
    bag.items = {Entry("ARROW", 9)};
    Store("QUIVER", bag);
    bag.capacity = 0;
    Store("SACK", bag);
    datakit::StoreFileData shop = bag;
    shop.type = 0;
    Store("SHOP", shop);
    CVasGame& game = Start();
    const std::string before = Data("QUIVER");
    game.m_nPartyGold = 10;

    struct Case {
        const char* bag;
        const char* item;
        int32_t count;
        int32_t result;
        int32_t refusal;
    };
    const Case refused[] = {
        {"QUIVER", "ARROW", 2, 0, 0xF0033F},
        {"SHOP", "SWORD", 1, 0, 0xF00340},
        {"SACK", "WAND", 1, 0, 0xF00340},
    };
    for (const Case& c : refused) {
        CItem item(CResRef(c.item), c.count, 1, 1, 0, CItem::kIdentified);
        int32_t refusal = 0;
        EXPECT_EQ(game.AddItemToBag(CResRef(c.bag), item, refusal), c.result) << c.bag;
        EXPECT_EQ(refusal, c.refusal) << c.bag;
    }
    EXPECT_EQ(Data("QUIVER"), before);
    EXPECT_EQ(game.m_nPartyGold, 10u);

    CItem sword(CResRef("SWORD"), 1, 1, 1, 0, CItem::kIdentified);
    int32_t refusal = 0;
    ASSERT_EQ(game.AddItemToBag(CResRef("QUIVER"), sword, refusal), 1);
    EXPECT_EQ(refusal, -1);
    EXPECT_EQ(game.m_nPartyGold, 60u); // half of 100
    EXPECT_EQ(Stock("QUIVER", "SWORD"), std::vector<uint32_t>{1});
    CItem quiverful(CResRef("ARROW"), 40, 1, 1, 0, CItem::kIdentified);
    ASSERT_EQ(game.AddItemToBag(CResRef("SACK"), quiverful, refusal), 1);
    // The bag's arrows carry other flags: a second entry.
    EXPECT_EQ(Stock("SACK", "ARROW"), (std::vector<uint32_t>{9, 40}));
}

TEST_F(CVasGameStoresTest, StockOperationsWorkOnTheirOwnCopyOutsideASession)
{
    // A bag, as the creature's bag code uses these operations.
    datakit::StoreFileData bag;
    bag.type = CStore::kTypeBag;
    datakit::StoreEntry wand = Entry("WAND", 1);
    wand.usage[0] = 3;
    datakit::StoreEntry known = Entry("SWORD", 2);
    known.itemFlags = CItem::kIdentified;
    bag.items = {Entry("ARROW", 3), wand,  Entry("ARROW", 3), Entry("SWORD", 1, CStore::kInfinite),
                 known,             Entry("SWORD", 4)};
    Store("BAG", bag);
    CVasGame& game = Start();
    const CResRef name("BAG");

    EXPECT_EQ(game.CountItemsInStore(name, "ARROW", 0), 6);
    EXPECT_EQ(game.CountItemsInStore(name, "SWORD", 0), 65535 + 2 + 4);
    // Identified only: the infinite entry and the known one.
    EXPECT_EQ(game.CountItemsInStore(name, "SWORD", 1), 65535 + 2);
    EXPECT_EQ(game.CountItemsInStore(name, "NOSUCH", 0), 0);
    EXPECT_EQ(game.RemoveItemsFromStore(name, "ARROW", 5), 5);
    EXPECT_EQ(Stock("BAG", "ARROW"), std::vector<uint32_t>{1});
    // 65535 clears every entry, infinite ones too, and counts nothing.
    EXPECT_EQ(game.RemoveItemsFromStore(name, "SWORD", 65535), 0);
    EXPECT_TRUE(Stock("BAG", "SWORD").empty());

    EXPECT_EQ(game.AddItemToStore(name, "SWORD", 4, 0), 1);
    EXPECT_EQ(Stock("BAG", "SWORD"), std::vector<uint32_t>{4});
    // Arrows need no lore, so the new ones are identified: in a bag that
    // makes an entry of their own beside the one arrow left.
    EXPECT_EQ(game.AddItemToStore(name, "ARROW", 0, 0), 1);
    EXPECT_EQ(game.CountItemsInStore(name, "ARROW", 0), 65535 + 1);

    EXPECT_EQ(game.UseItemChargesInStore(name, "WAND", 5, 0), 1);
    CStore after(name);
    const uint32_t w = after.FindItem(CResRef("WAND"), false, false);
    ASSERT_NE(w, CStore::kNotFound);
    EXPECT_EQ(after.GetItemEntry(int32_t(w))->m_item.m_usageCount[0], 1);
    EXPECT_EQ(Stock("BAG", "WAND"), std::vector<uint32_t>{1});
    EXPECT_EQ(game.UseItemChargesInStore(name, "NOSUCH", 5, 0), 0);

    std::unique_ptr<CItem> taken(game.TakeItemFromStore(name, "SWORD"));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetResRef(), CResRef("SWORD"));
    EXPECT_EQ(Stock("BAG", "SWORD"), std::vector<uint32_t>{3});
    EXPECT_EQ(game.TakeItemFromStore(name, "NOSUCH"), nullptr);

    EXPECT_EQ(game.ReplaceItemInStore(name, "WAND", "SWORD"), 1);
    EXPECT_EQ(game.ReplaceItemInStore(name, "WAND", "SWORD"), 0);
    EXPECT_EQ(Stock("BAG", "SWORD"), (std::vector<uint32_t>{3, 1}));

    EXPECT_EQ(game.ChangeStoreMarkup(name, 180, 30), 1);
    CStore marked(name);
    EXPECT_EQ(marked.GetField32(CStore::kFieldSellMarkup), 180u);
    EXPECT_EQ(marked.GetField32(CStore::kFieldBuyMarkup), 30u);
    // A store nobody has is made by its first addition.
    EXPECT_EQ(game.AddItemToStore(CResRef("NEWSTORE"), "SWORD", 2, 0), 1);
    EXPECT_EQ(Stock("NEWSTORE", "SWORD"), std::vector<uint32_t>{2});
}

class CVasGameStoresSessionTest : public CVasGameStoresTest {
protected:
    // This program plays machine `local` of two; machine 0 hosts.
    void Join(int local)
    {
        std::vector<CNetwork*> machines;
        for (int i = 0; i < 2; ++i) {
            m_peers[i] = std::make_unique<CNetwork>();
            machines.push_back(i == local ? &m_app->m_network : m_peers[i].get());
        }
        m_harness = std::make_unique<CSessionHarness>(machines);
        m_game->m_multiplayerSettings.SetPlayerListed(int32_t(m_app->m_network.GetLocalPlayerID()), 1, 0);
    }
    void TearDown() override
    {
        m_harness.reset();
        CVasGameStoresTest::TearDown();
    }
    // The store messages that left this program, in order.
    std::vector<std::string> StoreFrames(uint32_t from)
    {
        m_app->m_network.PumpMessages();
        std::vector<std::string> found;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.bytes.size() >= 3 && frame.bytes[1] == 'C')
                found.push_back(frame.bytes);
        return found;
    }
    static std::string Frame(uint8_t subtype, const std::string& payload)
    {
        return std::string("\xFF" "C", 2) + char(subtype) + payload;
    }
    static std::string Name(const char* name) { return std::string(name) + std::string(8 - std::strlen(name), '\0'); }
    static std::string I32(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
    // The host's side of a store request, as a peer answers it: the
    // store's bytes, or the host leaving the session.
    void AnswerStoreRequests(const std::string& store)
    {
        m_harness->SetTurn(0, [this, store] {
            CNetwork& host = *m_peers[0];
            host.PumpMessages();
            uint32_t length = 0;
            uint8_t* request = host.FetchSpecificMessage("player2", 'R', 'D', &length);
            if (request == nullptr)
                return;
            ++m_nRequests;
            m_lastRequest.assign(reinterpret_cast<const char*>(request), length);
            delete[] request;
            if (m_bHostLeaves) {
                m_app->m_network.RemovePlayer(m_peers[0]->GetLocalPlayerID(), 0);
                return;
            }
            std::string answer = std::string(1, char(7)) + "CHAPELS" + I32(CStore::kResType)
                                 + I32(int32_t(store.size())) + store;
            host.SendPacket(2, 'R', 'R', reinterpret_cast<const uint8_t*>(answer.data()), uint32_t(answer.size()));
        });
    }
    // What the client peer sent, as this program takes it in.
    void Deliver()
    {
        m_peers[1]->PumpMessages();
        m_app->m_network.PumpMessages();
        m_app->m_router.ProcessMessages();
    }

    std::unique_ptr<CNetwork> m_peers[2];
    std::unique_ptr<CSessionHarness> m_harness;
    int m_nRequests = 0;
    bool m_bHostLeaves = false;
    std::string m_lastRequest;
};

// The host changes its cached copy at once and tells the others; what the
// others send it lands in that copy too, found by name.
TEST_F(CVasGameStoresSessionTest, TheHostAppliesEveryChangeToItsCachedCopy)
{
    datakit::StoreFileData shop;
    shop.items = {Entry("SWORD", 0), Entry("ARROW", 3), Entry("ARROW", 3)};
    Store("CHAPELS", shop);
    CVasGame& game = Start();
    Join(0);
    const CResRef name("CHAPELS");
    // A client holds the store (its demand arrives as a message).
    CMessageStoreDemand demand(name);
    uint8_t* payload = nullptr;
    uint32_t size = 0;
    demand.Marshal(&payload, &size);
    std::string frame = Frame(116, std::string(reinterpret_cast<char*>(payload), size));
    delete[] payload;
    m_peers[1]->SendRawMessage("player1", 0x200, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
    Deliver();
    CStore* cached = game.FindStore(name);
    ASSERT_NE(cached, nullptr);
    // The cached copy dropped the empty entry: indexes differ from the file's.
    ASSERT_EQ(cached->GetEntryCount(), 2);

    EXPECT_EQ(game.RemoveItemsFromStore(name, "ARROW", 4), 4);
    EXPECT_EQ(game.FindStore(name), cached);
    EXPECT_EQ(cached->GetEntryCount(), 1);
    EXPECT_EQ(cached->GetItemStockCount(0), 2u);
    EXPECT_EQ(game.AddItemToStore(name, "SWORD", 2, 0), 1);
    EXPECT_EQ(cached->GetItemResRef(1), CResRef("SWORD"));
    EXPECT_EQ(game.ChangeStoreMarkup(name, 120, 40), 1);
    EXPECT_EQ(cached->GetField32(CStore::kFieldSellMarkup), 120u);
    // The client holds the store, so it stays cached; the resource has what
    // the cache held when the last operation began.
    EXPECT_EQ(game.FindStore(name), cached);
    EXPECT_EQ(Stock("CHAPELS", "ARROW"), std::vector<uint32_t>{2});
    EXPECT_EQ(CStore(name).GetField32(CStore::kFieldSellMarkup), 100u);

    const std::vector<std::string> sent = StoreFrames(1);
    ASSERT_EQ(sent.size(), 4u + 1 + 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sent[size_t(i)], Frame(79, Name("CHAPELS") + Name("ARROW") + I32(0)));
    // The sword's record: no expiry, three counts of 2, flags 0.
    EXPECT_EQ(sent[4], Frame(78, Name("CHAPELS") + Name("SWORD") + std::string("\0\0\2\0\2\0\2\0\0\0\0\0", 12) + I32(2)));
    EXPECT_EQ(sent[5], Frame(134, Name("CHAPELS") + I32(120) + I32(40)));

    // The client's changes and its release.
    struct Incoming {
        uint8_t subtype;
        std::string payload;
    };
    const Incoming incoming[] = {
        {79, Name("CHAPELS") + Name("ARROW") + I32(1)},
        {131, Name("CHAPELS") + Name("SWORD") + Name("WAND")},
        {96, Name("CHAPELS")},
    };
    for (const Incoming& in : incoming) {
        const std::string bytes = Frame(in.subtype, in.payload);
        m_peers[1]->SendRawMessage("player1", 0x200, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   uint32_t(bytes.size()));
    }
    Deliver();
    EXPECT_EQ(game.FindStore(name), nullptr);
    EXPECT_TRUE(Stock("CHAPELS", "ARROW").empty());
    EXPECT_EQ(Stock("CHAPELS", "WAND"), std::vector<uint32_t>{2});
    EXPECT_EQ(CStore(name).GetField32(CStore::kFieldSellMarkup), 120u);
    // A change naming a store that does not exist makes no store.
    {
        LogCapture log;
        const std::string bytes = Frame(79, Name("NOSTORE") + Name("ARROW") + I32(1));
        m_peers[1]->SendRawMessage("player1", 0x200, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   uint32_t(bytes.size()));
        Deliver();
        EXPECT_FALSE(dimmResExists("NOSTORE", CStore::kResType));
        EXPECT_TRUE(log.Contains("does not exist"));
    }

    // A store request is answered with the cached copy, which the answer
    // holds until the client's release.
    game.GetStore(name, 0);
    game.FindStore(name)->SetField32(CStore::kFieldBuyMarkup, 9);
    CGameMessenger client;
    client.SetNetwork(m_peers[1].get());
    ASSERT_TRUE(client.RequestResource("CHAPELS", CStore::kResType, 1, 0, 0));
    m_peers[1]->PumpMessages();
    m_app->m_network.PumpMessages();
    m_app->m_messenger.ServeResourceRequests();
    game.ReleaseStore(name);
    ASSERT_NE(game.FindStore(name), nullptr);
    EXPECT_EQ(CStore(name).GetField32(CStore::kFieldBuyMarkup), 9u);

    // Emptying a bag clears whole entries, here and on the other machines.
    CTypedPtrList<CPtrList, CItem*> taken;
    ASSERT_EQ(game.EmptyStore(name, taken), 1);
    EXPECT_EQ(taken.GetCount(), 2);
    while (!taken.IsEmpty())
        delete taken.RemoveHead();
    EXPECT_EQ(game.FindStore(name)->GetEntryCount(), 0);
    EXPECT_EQ(StoreFrames(1).back(), Frame(79, Name("CHAPELS") + Name("WAND") + I32(1)));
}

TEST_F(CVasGameStoresSessionTest, AClientAsksTheHostForTheStoreAndSendsItsChanges)
{
    datakit::StoreFileData shop;
    shop.items = {Entry("ARROW", 5)};
    Store("CHAPELS", shop);
    datakit::StoreFileData hosts = shop;
    hosts.items = {Entry("ARROW", 8)};
    const std::string hostCopy = datakit::StoreFile(hosts);
    Store("OTHER", shop);
    Start();
    Join(1);
    AnswerStoreRequests(hostCopy);
    const CResRef name("CHAPELS");

    // The local copy is untagged: the host is asked first. A copy fetched
    // for a change is spoilt after it.
    EXPECT_EQ(m_game->RemoveItemsFromStore(name, "ARROW", 1), 1);
    EXPECT_EQ(m_nRequests, 1);
    EXPECT_EQ(m_lastRequest, std::string("\xFFRD", 3) + I32(CStore::kResType) + "CHAPELS");
    EXPECT_EQ(std::string(CStore(name).m_signatureRead, 8), "STOOV1.0");
    std::vector<std::string> sent = StoreFrames(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Frame(79, Name("CHAPELS") + Name("ARROW") + I32(0)));
    EXPECT_EQ(sent[1], Frame(96, Name("CHAPELS")));

    // So counting asks again; fetched for counting, the copy is current
    // and the next count asks nobody.
    EXPECT_EQ(m_game->CountItemsInStore(name, "ARROW", 0), 8);
    EXPECT_EQ(m_nRequests, 2);
    EXPECT_EQ(m_game->CountItemsInStore(name, "ARROW", 0), 8);
    EXPECT_EQ(m_nRequests, 2);
    sent = StoreFrames(2);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], Frame(96, Name("CHAPELS")));

    // A change on a current copy is announced first, then released.
    EXPECT_EQ(m_game->ReplaceItemInStore(name, "ARROW", "SWORD"), 1);
    EXPECT_EQ(m_nRequests, 2);
    sent = StoreFrames(2);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[3], Frame(116, Name("CHAPELS")));
    EXPECT_EQ(sent[4], Frame(131, Name("CHAPELS") + Name("ARROW") + Name("SWORD")));
    EXPECT_EQ(sent[5], Frame(96, Name("CHAPELS")));

    // The host gone: the client leaves with reason 1 and nothing is sent.
    m_bHostLeaves = true;
    EXPECT_EQ(m_game->TakeItemFromStore(CResRef("OTHER"), "ARROW"), nullptr);
    EXPECT_EQ(m_nRequests, 3);
    EXPECT_EQ(m_lastRequest, std::string("\xFFRD", 3) + I32(CStore::kResType) + "OTHER");
    EXPECT_FALSE(m_app->m_network.IsMultiplayer());
    EXPECT_EQ(m_app->m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(StoreFrames(2).size(), 6u);
}

// The store screen of a client: the store comes from the host (asked for
// once, the host's stock shown), the host is told to keep it, and it is
// released when the visit ends.
TEST_F(CVasGameStoresSessionTest, TheStoreScreenOfAClientTakesTheHostsCopyAndReleasesIt)
{
    datakit::StoreFileData shop;
    shop.items = {Entry("ARROW", 5)};
    Store("CHAPELS", shop);
    datakit::StoreFileData hosts = shop;
    hosts.items = {Entry("ARROW", 8)};
    Start();
    Join(1);
    AnswerStoreRequests(datakit::StoreFile(hosts));
    CScreenStore& screen = *m_app->m_pScreenStore;
    screen.EnterStore(CAIObjectType(), CAIObjectType(), CResRef("CHAPELS"));
    ASSERT_TRUE(screen.HasStoreOpen());
    EXPECT_EQ(m_nRequests, 1);
    EXPECT_EQ(screen.m_pStore->GetItemStockCount(0), 8u);
    const auto count = [this](const std::string& frame) {
        const std::vector<std::string> sent = StoreFrames(2);
        return std::count(sent.begin(), sent.end(), frame);
    };
    EXPECT_EQ(count(Frame(116, Name("CHAPELS"))), 1);
    EXPECT_EQ(count(Frame(96, Name("CHAPELS"))), 0);
    screen.EndStore();
    EXPECT_FALSE(screen.HasStoreOpen());
    EXPECT_EQ(count(Frame(96, Name("CHAPELS"))), 1);
}

} // namespace
