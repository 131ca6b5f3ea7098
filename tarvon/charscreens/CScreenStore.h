#pragma once
// The store screen (no content yet).

#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

class CStore;

class CScreenStore : public CTarvonEngine {
public:
    CScreenStore() : CTarvonEngine(kFullKeyTable) {}
    // Asked for when the store changes hands; the store menus lay their
    // main panel out again each frame themselves, so nothing is left to do.
    void UpdateMainPanel() {}
    // The store the screen shows, held through the game's store slots while
    // it is open (null when none is).
    CStore* m_pStore = nullptr;
    bool HasStoreOpen() const { return m_pStore != nullptr; }
    // Rents a room of the kind (1 to 4) for the price: the party rests at
    // the inn. Refused (0) when the party's gold is below the price.
    int32_t RestParty(int32_t roomKind, int32_t price);
    // Opens the store for the customer through the game's store cache
    // (CScreenStoreOpen.cpp); false when there is no such store.
    bool OpenStore(const CResRef& store, int32_t merchantId, int32_t customerId);
    // Releases the open store, tells the customer it left and forgets it.
    void CloseStore();
    // The first menu by the store's type (-1 for a type without one).
    int32_t GetStartMenu() const;
    void SetCurrentMenu(int32_t menu) { m_nCurrentMenu = menu; }
    // A dialog starts while the store is up: a paused world screen comes
    // back and store mode ends.
    void LeaveForDialog();
    CResRef m_storeName;
    // The party side: a party member's bag opened as a store beside the
    // visited one (null when none is), with its name.
    CStore* m_pBag = nullptr;
    CResRef m_bagName;
    // Rebuild the store side's list and total, and the party side's. The
    // store menus lay their lists out again each frame, so these only keep
    // count of the refreshes asked for.
    void UpdateStoreItems() { ++m_nStoreItemsUpdates; }
    void UpdateStoreCost() { ++m_nStoreCostUpdates; }
    void UpdateGroupItems() { ++m_nGroupItemsUpdates; }
    void UpdateGroupCost() { ++m_nGroupCostUpdates; }
    int32_t m_nStoreItemsUpdates = 0;
    int32_t m_nStoreCostUpdates = 0;
    int32_t m_nGroupItemsUpdates = 0;
    int32_t m_nGroupCostUpdates = 0;
    int32_t m_nMerchantId = -1;
    int32_t m_nCustomerId = -1;
    int32_t m_nCurrentMenu = -1;
};
