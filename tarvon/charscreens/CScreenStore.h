#pragma once
// The store screen: every kind of shop (store, tavern, inn, temple) and a
// bag the party carries, over the darkened world. It draws nothing itself:
// the store menus read the Lua table `store`, which the screen fills from
// its four lists (the stock, the customer's goods or the open bag, the
// items to identify, the healing spells), and call its bound members.
// The customer is the selected party member, looked up again in every
// operation.

#include "pellix/base/CResRef.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameSprite;
class CItem;
class CStore;

// One row of a list. The item is owned by store rows and bag rows and
// borrowed from the customer in backpack rows.
struct CStoreEntry {
    CResRef m_resRef;
    CItem* m_pItem = nullptr;
    int32_t m_bSelected = 0;
    int32_t m_bValid = 0;
    int32_t m_nIndex = -1;
    int32_t m_nValue = 0;
    int32_t m_nUnitPrice = 0;
    int32_t m_nAmountSelected = 1;
    int32_t m_nMaxCount = 1;
    int32_t m_nCount = 1;
    // Whether freeing the row frees its item (store and bag rows).
    bool m_bOwnsItem = false;
};

class CScreenStore : public CTarvonEngine {
public:
    static constexpr int kPanelButtons = 4;
    static constexpr int32_t kUnlimited = 0xFFFF;
    static constexpr int kBackpackSlots = 16;
    // Store kinds and the flags the screen reads.
    static constexpr uint32_t kKindStore = 0, kKindTavern = 1, kKindInn = 2, kKindTemple = 3, kKindBag = 5;
    static constexpr uint32_t kFlagBuy = 0x1, kFlagSell = 0x2, kFlagIdentify = 0x4, kFlagSteal = 0x8,
                              kFlagHealing = 0x20, kFlagDrinks = 0x40, kFlagNoDonation = 0x100,
                              kFlagBuysHeaderFlagged = 0x8000;
    // Panel (menu) ids.
    static constexpr int32_t kPanelBuySell = 2, kPanelIdentify = 4, kPanelHealing = 5, kPanelRooms = 7,
                             kPanelDrinks = 8, kPanelDonate = 9;

    CScreenStore();
    ~CScreenStore() override;

    // Screen life.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnGameInit() override;
    void OnGameDestroy() override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool WantsShiftKey() override { return true; }
    void OnShiftKey(bool down) override { m_bShiftKey = down ? 1 : 0; }
    bool WantsCapsLock() override { return true; }
    void OnCapsLock(uint32_t state) override { m_nCapsLock = state; }
    bool WantsMouseMove() override { return true; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    void OnKeyDown(int32_t count) override;
    void OnUpdate() override;
    void OnRender() override;
    void OnPortraitSelect(int32_t index) override;
    void RefreshStore() override { UpdateBuySellPanel(); }
    CString GetChatText(int32_t& flag) override
    {
        flag = 0;
        return CString();
    }
    void SetChatText(const CString&, int32_t) override {}

    // Entering and leaving (CScreenStoreOpen.cpp), by session role: alone
    // the store is loaded and saved back; the host opens it in the game's
    // store cache; a client asks the host for it.
    void EnterStore(const CAIObjectType& proprietor, const CAIObjectType& customer, const CResRef& store);
    void EndStore();
    void ReleaseStore();
    int32_t GetDefaultMenuId() const;
    void SetCurrentMenuId(int32_t id);
    // A dialog starts while the store is up: back to the world.
    void LeaveStoreScreen();
    void OpenBag(const CResRef& bag);
    void CloseBag(bool save);
    void OnCloseBagButtonClick();
    void OnMainDoneButtonClick();
    bool HasStoreOpen() const { return m_pStore != nullptr; }
    bool IsContainer() const;
    bool IsCloseBagButtonClickable() const { return m_pBag != nullptr; }

    // The checks the panels share.
    bool IsCharacterLocal() const;
    bool CanServeCharacter(int32_t partyIndex) const;
    bool CanCharacterSteal() const;
    // The customer (the selected party member), or null.
    CGameSprite* GetCustomer() const;

    // The lists (CScreenStoreLists.cpp).
    void UpdateStoreItems();
    void UpdateGroupItems();
    void UpdateIdentifyItems();
    void UpdateSpellItems();
    void UpdateStoreCost();
    void UpdateGroupCost();
    void UpdateIdentifyCost();
    void UpdateSpellCost();
    CStoreEntry GetStoreItem(int32_t index) const;
    CStoreEntry GetGroupItem(int32_t index) const;
    CStoreEntry GetIdentifyItem(int32_t index) const;
    CStoreEntry GetSpellItem(int32_t index) const;

    // The panels and the `store` table (CScreenStorePanels.cpp).
    void UpdateBuySellPanel();
    void UpdateIdentifyPanel();
    void UpdateBuySpellPanel();
    void UpdateBuyDrinksPanel();
    void UpdateRentRoomPanel();
    void UpdateStealPanel() {}
    void UpdateDonatePanel() {}
    // The store menus lay these panels out themselves.
    void UpdateMainPanel() {}
    void UpdateRequesterPanel() {}
    bool IsHealingSpellUseful(int32_t partyIndex, const CStoreEntry& row) const;

    // Selection, counts and the menus' questions (CScreenStoreSelect.cpp).
    // Indices outside a list are ignored; the panel is refreshed anyway.
    void SelectStoreItem(int32_t index, bool on);
    void SelectGroupItem(int32_t index, bool on);
    void SelectIdentifyItem(int32_t index, bool on);
    // At most one healing spell is selected.
    void SelectSpellItem(int32_t index, bool on);
    void SetStoreItemCount(int32_t index, int32_t count);
    void SetGroupItemCount(int32_t index, int32_t count);
    void SetRoomType(int32_t type);
    int32_t GetStoreCost() const { return m_nStoreCost; }
    int32_t GetGroupCost() const { return m_nGroupCost; }
    int32_t GetSpellCost() const { return m_nSpellCost; }
    int32_t GetIdentifyCost() const { return m_nIdentifyCost; }
    int32_t GetRoomType() const { return m_nRoomType; }
    // The chosen room's price (0 for no room).
    int32_t GetRoomCost() const;
    int32_t GetPanelButtonPanelId(int32_t button) const;
    int32_t GetPanelButtonEnabled(int32_t button) const;
    uint32_t GetPanelButtonSequence(int32_t button) const;
    int32_t GetPanelButtonToolTip(int32_t button) const;
    int32_t GetPanelButtonId(int32_t panel) const;
    // The panel's menu, null for an id that names none.
    static const char* GetMenuName(int32_t panel);
    bool IsStealEnabled() const;
    bool IsSpriteOrderable() const;
    bool IsMainDoneButtonClickable() const;
    bool IsMainCancelButtonClickable() const { return IsMainDoneButtonClickable(); }
    bool IsDoneButtonClickable() const { return true; }
    bool IsRoomTypeClickable(int32_t type) const;
    bool IsBuyItemButtonClickable() const;
    bool IsSellItemButtonClickable() const;
    bool IsStealItemButtonClickable() const;
    bool IsIdentifyItemButtonClickable() const;
    bool IsBuySpellButtonClickable() const;
    bool IsRentRoomButtonClickable() const { return m_nRoomType != 0; }
    bool IsDonateButtonClickable() const;
    // The number in the donation field `storeDonateAmountEdit` (0 for
    // none), and setting it when the party can pay it.
    int32_t GetDonateAmount() const;
    void SetDonateAmount(int32_t amount);

    // Trading (CScreenStoreTrade.cpp): buying, selling, identifying and
    // stealing, with every stock change announced in a session.
    void OnBuyItemButtonClick();
    void OnSellItemButtonClick();
    void OnIdentifyItemButtonClick();
    void OnStealItemButtonClick();
    // The services (CScreenStoreServices.cpp): healing, rooms, drinks and
    // donations.
    void OnBuySpellButtonClick();
    void OnRentRoomButtonClick();
    // Rents the chosen room: the party rests at the inn for its price.
    void RestParty();
    void OnBuyDrinkButtonClick(int32_t drink);
    void OnDonateButtonClick();
    static constexpr uint32_t kFlagBuysStolen = 0x1000;
    static constexpr uint32_t kFieldStealFailure = 0x20;
    static constexpr uint32_t kFieldTavernRumors = 0x44;
    static constexpr uint32_t kFieldTempleRumors = 0x54;
    static constexpr uint32_t kFieldRoomFlags = 0x5C;
    static constexpr uint32_t kFieldRoomPrices = 0x60;

    using CList = std::vector<std::unique_ptr<CStoreEntry>>;
    // Frees the rows; the items they own go to the game's deletion queue
    // (deleted at once without a game).
    static void FreeRows(CList& rows);

    uint8_t m_bCtrlKey = 0;
    uint8_t m_bShiftKey = 0;
    uint32_t m_nCapsLock = 0;
    int32_t m_nGroupTopRow = 0;
    CList m_lGroupItems;
    int32_t m_nStoreTopRow = 0;
    CList m_lStoreItems;
    CList m_lSpellItems;
    CList m_lIdentifyItems;
    CResRef m_storeName;
    int32_t m_nPanelIds[kPanelButtons] = {-1, -1, -1, -1};
    // Owned.
    CStore* m_pStore = nullptr;
    CStore* m_pBag = nullptr;
    CResRef m_bagName;
    int32_t m_nStoreCost = 0;
    int32_t m_nGroupCost = 0;
    int32_t m_nSpellCost = 0;
    int32_t m_nIdentifyCost = 0;
    int32_t m_nRoomType = 0;
    CAIObjectType m_proprietor;
    CAIObjectType m_customer;
    int32_t m_nTavernRumor = -1;
    int32_t m_nTempleRumor = -1;
    CVidTextFont m_fontTitle;
    CVidTextFont m_fontSmall;
    CVidTextFont m_fontTool;
    uint8_t m_nCustomerCharisma = 9;
    int32_t m_bStoreOpen = 0;
    int32_t m_nHiddenBags = 0;
    // The world's pause flag when a bag opened outside a session.
    int32_t m_bPausedBefore = 0;

private:
    // The backpack or bag space the selected store rows need fits.
    bool BuySpaceFits() const;
    // Loads `store` by session role as entering and opening a bag do;
    // false when a client could not get it (it has left the session).
    bool LoadByRole(CStore& store, const CResRef& name, int32_t lastFlag);
    void DeselectStoreAndGroupRows();
};
