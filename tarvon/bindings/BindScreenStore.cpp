// The store screen (storeScreen): the bag beside the store, the way out,
// the panel updates and three readers; and the mage spell book (mageScreen),
// registered as a class whose rows come with its screen.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/rules/CStore.h"

using namespace bindkit;

namespace {

bool StoreIsCloseBagButtonClickable(CScreenStore& screen)
{
    return screen.IsCloseBagButtonClickable();
}

bool StoreIsContainer(CScreenStore& screen)
{
    return screen.IsContainer();
}

// The name string reference of the store's header, as a number.
double StoreGetStoreName(CScreenStore& screen)
{
    return screen.m_pStore != nullptr ? double(int32_t(screen.m_pStore->GetField32(CStore::kFieldName))) : -1.0;
}

constexpr BindRow kScreenStoreRows[] = {
    Method<CScreenStore, "GetStoreName", &StoreGetStoreName, Number>(),
    Method<CScreenStore, "OnCloseBagButtonClick", &CScreenStore::OnCloseBagButtonClick, None>(),
    Method<CScreenStore, "OnMainDoneButtonClick", &CScreenStore::OnMainDoneButtonClick, None>(),
    Method<CScreenStore, "OpenBag", &CScreenStore::OpenBag, None, ResRef>(),
    Method<CScreenStore, "IsCloseBagButtonClickable", &StoreIsCloseBagButtonClickable, Boolean>(),
    Method<CScreenStore, "IsContainer", &StoreIsContainer, Boolean>(),
    Method<CScreenStore, "UpdateBuySellPanel", &CScreenStore::UpdateBuySellPanel, None>(),
    Method<CScreenStore, "UpdateIdentifyPanel", &CScreenStore::UpdateIdentifyPanel, None>(),
    Method<CScreenStore, "UpdateBuySpellPanel", &CScreenStore::UpdateBuySpellPanel, None>(),
    Method<CScreenStore, "UpdateStealPanel", &CScreenStore::UpdateStealPanel, None>(),
    Method<CScreenStore, "UpdateRentRoomPanel", &CScreenStore::UpdateRentRoomPanel, None>(),
    Method<CScreenStore, "UpdateBuyDrinksPanel", &CScreenStore::UpdateBuyDrinksPanel, None>(),
    Method<CScreenStore, "UpdateDonatePanel", &CScreenStore::UpdateDonatePanel, None>(),
};

} // namespace

constinit const BindClassTable kBindScreenStore = {"CScreenStore", "CTarvonEngine", kScreenStoreRows};
