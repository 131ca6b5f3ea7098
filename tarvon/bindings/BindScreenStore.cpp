// The store screen (storeScreen): selection and counts, the costs, the
// trades and services, the bag beside the store, the way out, the panel
// updates, the panel buttons and the button questions; and the mage spell
// book (mageScreen), registered as a class whose rows come with its screen.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/rules/CStore.h"

using namespace bindkit;

namespace {

// Stands in for a member function: a row also accepts a free function whose first parameter is the
// screen, and the script calls it like any other method.
bool StoreIsCloseBagButtonClickable(CScreenStore& screen)
{
    // The button is usable exactly while a bag is held beside the store.
    return screen.m_pBag != nullptr;
}

// Tells a bag opened as a store from the other kinds of store.
bool StoreIsContainer(CScreenStore& screen)
{
    // The null test comes first, so with no store open the answer is false and GetStoreType is not
    // called through a null pointer.
    return screen.m_pStore != nullptr && screen.m_pStore->GetStoreType() == CScreenStore::kKindBag;
}

// The name string reference of the store's header, as a number.
double StoreGetStoreName(CScreenStore& screen)
{
    // The field is turned into a signed 32-bit number before it becomes a double, so the bits
    // 0xFFFFFFFF reach Lua as -1 and not as 4294967295. With no store the answer is also -1, so a
    // script cannot tell these two cases apart. A double holds every 32-bit integer exactly.
    return screen.m_pStore != nullptr ? double(int32_t(screen.m_pStore->GetField32(CStore::kFieldName))) : -1.0;
}

// Stores the type as given and refreshes the room panel, so a script needs no UpdateRentRoomPanel
// call of its own after it.
void StoreSetRoomType(CScreenStore& screen, int32_t type)
{
    // The type is set before the panel update; in the other order the update would run while the
    // former type was still in place.
    screen.m_nRoomType = type;
    screen.UpdateRentRoomPanel();
}

// Reports the total as it stands in the screen and works nothing out, as do the store, spell and
// identify costs below. The room's cost differs: its row calls the member GetRoomCost.
double StoreGetGroupCost(CScreenStore& screen)
{
    return screen.m_nGroupCost;
}

double StoreGetStoreCost(CScreenStore& screen)
{
    return screen.m_nStoreCost;
}

double StoreGetSpellCost(CScreenStore& screen)
{
    return screen.m_nSpellCost;
}

double StoreGetIdentifyCost(CScreenStore& screen)
{
    return screen.m_nIdentifyCost;
}

double StoreGetRoomType(CScreenStore& screen)
{
    return screen.m_nRoomType;
}

// The screen is unnamed because the lookup needs only the panel number; the parameter is there so
// that scripts can call this on the screen object like the other rows.
const char* StoreGetMenuName(CScreenStore&, int32_t panel)
{
    return CScreenStore::GetMenuName(panel);
}

// Gives the row a plain function with the screen as its one parameter and no result, in keeping
// with the None of its row.
void StoreRestParty(CScreenStore& screen)
{
    screen.RestParty();
}

using S = CScreenStore;

// Rows that point at a Store... function read fields directly or adapt a call; the others bind the
// member itself. GetPanelButtonEnabled is a Number, not a Boolean: Lua treats 0 as true, so a menu
// has to compare the value and not test it bare. GetPanelButtonToolTip is a Number too, whereas
// GetMenuName gives text. OpenBag takes a resource name, while the select rows take an integer and
// a boolean.
constexpr BindRow kScreenStoreRows[] = {
    Method<S, "SelectGroupItem", &S::SelectGroupItem, None, Int, Boolean>(),
    Method<S, "SelectStoreItem", &S::SelectStoreItem, None, Int, Boolean>(),
    Method<S, "SelectIdentifyItem", &S::SelectIdentifyItem, None, Int, Boolean>(),
    Method<S, "SelectSpellItem", &S::SelectSpellItem, None, Int, Boolean>(),
    Method<S, "SetRoomType", &StoreSetRoomType, None, Int>(),
    Method<S, "SetStoreItemCount", &S::SetStoreItemCount, None, Int, Int>(),
    Method<S, "SetGroupItemCount", &S::SetGroupItemCount, None, Int, Int>(),
    Method<S, "GetGroupCost", &StoreGetGroupCost, Number>(),
    Method<S, "GetStoreCost", &StoreGetStoreCost, Number>(),
    Method<S, "GetRoomCost", &S::GetRoomCost, Number>(),
    Method<S, "GetSpellCost", &StoreGetSpellCost, Number>(),
    Method<S, "GetIdentifyCost", &StoreGetIdentifyCost, Number>(),
    Method<S, "GetRoomType", &StoreGetRoomType, Number>(),
    Method<S, "GetStoreName", &StoreGetStoreName, Number>(),
    Method<S, "OnBuyItemButtonClick", &S::OnBuyItemButtonClick, None>(),
    Method<S, "OnSellItemButtonClick", &S::OnSellItemButtonClick, None>(),
    Method<S, "OnIdentifyItemButtonClick", &S::OnIdentifyItemButtonClick, None>(),
    Method<S, "OnStealItemButtonClick", &S::OnStealItemButtonClick, None>(),
    Method<S, "OnBuySpellButtonClick", &S::OnBuySpellButtonClick, None>(),
    Method<S, "OnRentRoomButtonClick", &S::OnRentRoomButtonClick, None>(),
    Method<S, "OnBuyDrinkButtonClick", &S::OnBuyDrinkButtonClick, None, Int>(),
    Method<S, "OnDonateButtonClick", &S::OnDonateButtonClick, None>(),
    Method<S, "OnCloseBagButtonClick", &S::OnCloseBagButtonClick, None>(),
    Method<S, "OnMainDoneButtonClick", &S::OnMainDoneButtonClick, None>(),
    Method<S, "OpenBag", &S::OpenBag, None, ResRef>(),
    Method<S, "IsBuyItemButtonClickable", &S::IsBuyItemButtonClickable, Boolean>(),
    Method<S, "IsSellItemButtonClickable", &S::IsSellItemButtonClickable, Boolean>(),
    Method<S, "IsIdentifyItemButtonClickable", &S::IsIdentifyItemButtonClickable, Boolean>(),
    Method<S, "IsStealItemButtonClickable", &S::IsStealItemButtonClickable, Boolean>(),
    Method<S, "IsBuySpellButtonClickable", &S::IsBuySpellButtonClickable, Boolean>(),
    Method<S, "IsRentRoomButtonClickable", &S::IsRentRoomButtonClickable, Boolean>(),
    Method<S, "IsDonateButtonClickable", &S::IsDonateButtonClickable, Boolean>(),
    Method<S, "IsDoneButtonClickable", &S::IsDoneButtonClickable, Boolean>(),
    Method<S, "IsMainDoneButtonClickable", &S::IsMainDoneButtonClickable, Boolean>(),
    Method<S, "IsMainCancelButtonClickable", &S::IsMainCancelButtonClickable, Boolean>(),
    Method<S, "IsCloseBagButtonClickable", &StoreIsCloseBagButtonClickable, Boolean>(),
    Method<S, "IsRoomTypeClickable", &S::IsRoomTypeClickable, Boolean, Int>(),
    Method<S, "IsContainer", &StoreIsContainer, Boolean>(),
    Method<S, "IsStealEnabled", &S::IsStealEnabled, Boolean>(),
    Method<S, "UpdateBuySellPanel", &S::UpdateBuySellPanel, None>(),
    Method<S, "UpdateIdentifyPanel", &S::UpdateIdentifyPanel, None>(),
    Method<S, "UpdateBuySpellPanel", &S::UpdateBuySpellPanel, None>(),
    Method<S, "UpdateStealPanel", &S::UpdateStealPanel, None>(),
    Method<S, "UpdateRentRoomPanel", &S::UpdateRentRoomPanel, None>(),
    Method<S, "UpdateBuyDrinksPanel", &S::UpdateBuyDrinksPanel, None>(),
    Method<S, "UpdateDonatePanel", &S::UpdateDonatePanel, None>(),
    Method<S, "RestParty", &StoreRestParty, None>(),
    Method<S, "GetPanelButtonPanelId", &S::GetPanelButtonPanelId, Number, Int>(),
    Method<S, "GetPanelButtonSequence", &S::GetPanelButtonSequence, Number, Int>(),
    Method<S, "GetPanelButtonEnabled", &S::GetPanelButtonEnabled, Number, Int>(),
    Method<S, "GetPanelButtonToolTip", &S::GetPanelButtonToolTip, Number, Int>(),
    Method<S, "GetMenuName", &StoreGetMenuName, Text, Int>(),
    Method<S, "GetPanelButtonId", &S::GetPanelButtonId, Number, Int>(),
    Method<S, "IsSpriteOrderable", &S::IsSpriteOrderable, Boolean>(),
};

} // namespace

// Built at compile time like the rows it refers to, so adding a row above is enough to put it in
// the table.
constinit const BindClassTable kBindScreenStore = {"CScreenStore", "CTarvonEngine", kScreenStoreRows};
