// A store's stock between whole machines: a host that caches the store and
// shows it on its store screen, and a client that shows its own copy on
// its store screen, each running its own frames over the session harness;
// store and item files from the data-kit writers.
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/rules/CStore.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace message_stores_session_test {

int64_t StockOf(const CStore& store, const char* item)
{
    for (int32_t i = 0; i < store.GetEntryCount(); ++i)
        if (store.GetItemResRef(i) == CResRef(item))
            return store.GetItemStockCount(i);
    return -1;
}

class CMessageStoresSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::ItemFileData arrow;
        arrow.itemType = 5;
        arrow.maxStack = 40;
        Override("ARROW.itm", datakit::ItemFile(arrow));
        datakit::StoreFileData shop;
        datakit::StoreEntry arrows;
        arrows.item = "ARROW";
        arrows.inStock = 5;
        shop.items = {arrows};
        Override("STO01.sto", datakit::StoreFile(shop));
        StartMachines(2);
        ListEveryone();
        // The host holds the store in its cache and shows that copy; the
        // client shows a copy of its own.
        Use(0);
        m_cached = m_apps[0]->m_pGame->GetStore(m_name, 0);
        ASSERT_NE(m_cached, nullptr);
        m_apps[0]->m_pScreenStore->m_pStore = m_cached;
        m_apps[0]->m_pScreenStore->m_storeName = m_name;
        Use(1);
        m_clientCopy = std::make_unique<CStore>(m_name);
        m_apps[1]->m_pScreenStore->m_pStore = m_clientCopy.get();
        m_apps[1]->m_pScreenStore->m_storeName = m_name;
    }
    void TearDown() override
    {
        for (int i = 0; i < m_count; ++i)
            if (m_apps[i])
                m_apps[i]->m_pScreenStore->m_pStore = nullptr;
        m_clientCopy.reset();
        SessionMachinesTest::TearDown();
    }

    const CResRef m_name{"STO01"};
    CStore* m_cached = nullptr;
    std::unique_ptr<CStore> m_clientCopy;
};

TEST_F(CMessageStoresSessionTest, TheHostsRemovalsLeaveTheSameStockOnEveryStoreScreen)
{
    Use(0);
    const uint32_t posted = m_apps[0]->m_router.GetPostedCount();
    EXPECT_EQ(m_apps[0]->m_pGame->RemoveItemsFromStore(m_name, "ARROW", 3), 3);
    EXPECT_EQ(m_apps[0]->m_router.GetPostedCount(), posted + 3);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(StockOf(*m_cached, "ARROW"), 2);
    EXPECT_EQ(StockOf(*m_clientCopy, "ARROW"), 2);
    EXPECT_EQ(m_apps[1]->m_pScreenStore->GetStoreItem(0).m_nCount, 2);

    // The client's own sale reaches the host's cached copy and its screen.
    Use(1);
    m_apps[1]->m_router.PostMessage(new CMessageStoreRemoveItem(m_name, CResRef("ARROW"), 0), 0);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(StockOf(*m_cached, "ARROW"), 1);
    EXPECT_EQ(m_apps[0]->m_pScreenStore->GetStoreItem(0).m_nCount, 1);
}

} // namespace message_stores_session_test
