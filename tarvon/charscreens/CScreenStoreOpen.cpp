// Opening and closing a store on the store screen: the store comes from the
// game's store cache (a client's copy through the host) and goes back to it.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenWorld.h"

bool CScreenStore::OpenStore(const CResRef& store, int32_t merchantId, int32_t customerId)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    if (m_pStore != nullptr)
        CloseStore();
    m_pStore = game->GetStore(store, 0);
    if (m_pStore == nullptr)
        return false;
    m_storeName = store;
    m_nMerchantId = merchantId;
    m_nCustomerId = customerId;
    return true;
}

void CScreenStore::CloseStore()
{
    CVasGame* game = GameGetGame();
    if (m_pStore != nullptr && game != nullptr) {
        if (GameInSession() && !GameIsHost()) {
            GamePostMessage(new CMessageStoreRelease(m_storeName));
        } else {
            game->ReleaseStore(m_storeName);
        }
        if (m_nCustomerId != -1)
            GamePostMessage(new CMessageSetInStore(0, m_nCustomerId, m_nCustomerId));
    }
    m_pStore = nullptr;
    m_storeName = CResRef();
    m_nMerchantId = -1;
    m_nCustomerId = -1;
}

int32_t CScreenStore::GetStartMenu() const
{
    if (m_pStore == nullptr)
        return -1;
    // Store, tavern, inn, temple, container, bag.
    static constexpr int32_t kStartMenus[] = {8, 7, 5, 9, -1, 2};
    const uint32_t type = m_pStore->GetStoreType();
    return type < sizeof(kStartMenus) / sizeof(kStartMenus[0]) ? kStartMenus[type] : -1;
}

void CScreenStore::LeaveForDialog()
{
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world == nullptr || !world->m_bPaused)
        return;
    SelectEngine(world);
    world->StopStore();
}
