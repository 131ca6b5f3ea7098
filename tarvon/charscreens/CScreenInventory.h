#pragma once
// The inventory screen: one party member's paper doll, quick slots and
// backpack, eight entries of the ground pile at the member's feet and the
// item held by the pointer, over the dimmed game. The menus drive it by
// button numbers (1..45 the member's slots, 68..75 the ground entries);
// the item rules themselves are the game's item operations.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/screens/CTarvonEngine.h"

#include "tarvon/ui/CButtonData.h"

#include <cstdint>

class CGameSprite;
class CItem;

class CScreenInventory : public CTarvonEngine {
public:
    CScreenInventory() : CTarvonEngine(kFullKeyTable) {}
    ~CScreenInventory() override;

    static constexpr int kGroundPageSize = 8;
    static constexpr int kFirstGroundButton = 68;
    static constexpr int kLastGroundButton = 75;
    static constexpr int kFirstPackButton = 30;
    static constexpr int kLastPackButton = 45;
    // The highlight colours of the party portraits while an item is held.
    static constexpr uint32_t kHighlightUnusable = 0xAA000000u;
    static constexpr uint32_t kHighlightBest = 0x5500FFFFu;

    // Screen life: the pause outside a session, the notices, the ground
    // lookups, the menu.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnGameReset();
    void OnPortraitSelect(int32_t index) override;
    // Leaving the screen puts a held item back (the drop-back).
    void CancelEngine() override;
    // Keys by the game's key map; the pointer's pressed state; the world's
    // upkeep; the dimmed world behind the menus.
    void OnKeyDown(int32_t count) override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    void OnUpdate() override;
    void OnRender() override;
    void OnRestButtonClick() override;

    // The notice on entering the screen: outside a session, while the
    // difficulty multiplier is 0 or more, the inventory's error text shows
    // the difficulty warning.
    void MaybeShowInventoryError();
    // Sets the error text the inventory menu shows ("TEXT_inventoryError")
    // to the reference's text, empty for -1, and plays its sound.
    void ShowInventoryError(uint32_t strref);
    // The encumbrance display of the selected member of the screen in front
    // (the shown member while the inventory is): the backpack's
    // background (frame 1 when full), the weight in a numeral font by its
    // share of the allowance, and the allowance.
    void DrawEncumbrance(const CRect& rect);
    static const char* GetEncumbranceFont(int32_t weight, int32_t allowance);

    // Buttons: the creature item slot behind a paper-doll button (1 to 45);
    // -1 for the buttons without a slot and for other numbers. The name the
    // menus use ("" for none); whether a weapon button is within the
    // member's usable weapon slots (every other number is enabled).
    static int32_t GetSlotFromButton(int32_t nButton);
    static const char* GetInventorySlotName(int32_t nButton);
    bool IsSlotButtonEnabled(int32_t nButton);

    // The shown member (null when it does not resolve).
    CGameSprite* GetShownMember() const;
    void UpdateViewFlag();
    bool IsMultiPlayerViewable() const { return m_bViewable != 0; }
    bool IsSpriteOrderable();

    // The ground pile at a member's feet: -1 for none, for a dead member
    // unless forced, and for a locked or trapped pile (its message shown
    // once per lookup).
    int32_t GetGroundContainer(int32_t partyIndex, bool force);
    void ResetGroundLookup();
    // Asks each looked-up pile's controller to drop its empty entries and
    // resend the list; the lookups are then cleared.
    void RefreshGroundContainers();
    int32_t GetMaxGroundPage();
    int32_t GetCurrentGroundPage() const { return m_nGroundPageStart / kGroundPageSize; }
    void OnGroundPage(int32_t step);
    // The item behind a button: the pointer (null for none), its usage
    // count (-1 for none), icon, resource name and stack count.
    void GetSlotItemInfo(int32_t nButton, CItem*& item, int32_t& usages, CResRef& icon, CResRef& name,
                         int32_t& count);
    // 0 nothing, 2 the held item may go here, 3 the selected weapon (or its
    // launcher) that the held item may not replace.
    int32_t GetSlotHighlight(int32_t nButton);
    // Item use (CScreenInventoryItemUse.cpp): the use kind of a button's
    // item (-1 none; 0 drink, 1 learn a spell, 2 eat, 3 open as a bag, 4 the
    // special use, 5 talk, 6 read), its button's text, whether the member
    // may use it so, and the use: the queued action, the scroll learnt
    // (its popup one update later) or read.
    int32_t GetItemUseKind(int32_t nButton);
    CString GetUseButtonText(int32_t nButton, int32_t kind);
    bool CanUseItem(int32_t nButton, int32_t kind);
    void OnUseButtonClick(int32_t nButton, int32_t kind);
    void UseItem(int32_t nButton);
    void LearnSpellFromScroll(int32_t nButton);
    void ReadScroll(int32_t nButton);
    void ShowLearningPopup();
    // Identification (CScreenInventoryIdentify.cpp): by lore, by one use of
    // an identifying item, by one memorised identification spell.
    void CheckItemIdentify(int32_t nButton);
    bool GetScrollIdentifyEnabled(int32_t nButton);
    bool GetSpellIdentifyEnabled(int32_t nButton);
    void OnScrollIdentify(int32_t nButton);
    void OnSpellIdentify(int32_t nButton);
    // Abilities of a weapon or quick-item button's item
    // (CScreenInventoryAbilities.cpp): the list (the caller frees it),
    // whether it offers a choice, and the choice (a launcher's names the
    // ammunition slot to fire).
    CGameButtonList* GetItemAbilityList(int32_t nButton);
    int32_t HasAbilityChoice(int32_t nButton);
    void SelectItemAbility(int32_t ability, int32_t ammunitionSlot, int32_t nButton);
    // Refreshes the Lua character table of the shown member.
    void UpdateSelectedCharacterTable();

    // Item moves between the pointer and a button, a party portrait, or the
    // button that suits the held item (0 for none).
    bool SwapSlot(int32_t nButton, bool show, int32_t count, bool merge);
    bool SwapWithPortrait(int32_t partyIndex, bool show);
    int32_t FindSlotForItem();
    // The button that suits an item by its type for the shown member.
    int32_t FindSlotForItem(const CItem* item);
    int32_t FindFreeButton(int32_t first, int32_t last);
    bool CanStackOnButton(int32_t nButton);
    bool IsNearHeldItemOwner(int32_t partyIndex);
    bool IsMemberUnavailable(int32_t partyIndex);
    void ClearPartyHighlights();
    // The put-down sound of the first item given, else the pick-up sound of
    // the second.
    static void PlayItemSound(CItem* putDown, CItem* pickedUp);
    // The item type's sound, put down ('B') or picked up ('A').
    static CResRef GetItemSound(CItem* item, bool pickedUp);

    uint8_t m_bCtrlKey = 0;
    // The item held by the pointer; owned.
    CItem* m_pTempItem = nullptr;
    int32_t m_nGroundPageStart = 0;
    int32_t m_groundContainers[6] = {-1, -1, -1, -1, -1, -1};
    int32_t m_groundLookedUp[6] = {};
    int32_t m_nHeldSourceMember = -1;
    int32_t m_nHeldSourceButton = -1;
    int32_t m_bViewable = 0;
    CResRef m_learnedSpell;
    int32_t m_nPopupCountdown = -1;
    int32_t m_bDroppedItem = 0;
    // Shown after the next successful equipment move in place of its text.
    uint32_t m_nRefusalText = 0;
    int32_t m_bLearningFailed = 0;
    uint32_t m_nLearningFailureText = 0;
    int32_t m_bPausedOnEntry = 0;

private:
    // The item behind a button (null for none).
    CItem* ButtonItem(int32_t nButton);
    void ShowPopup(uint32_t strref);
    void MarkIdentified(CGameSprite& member, int32_t nButton, CItem* item);
    void FinishIdentify(CGameSprite& member, int32_t nButton);
    void PostGroundRefresh(int32_t containerId);
    bool SwapEquipment(int32_t nButton, CItem* heldBefore, int32_t count, uint32_t& strref);
    bool SwapGround(int32_t nButton, int32_t count, uint32_t& strref);
    void HighlightParty();
    void DropBack();
};
