#pragma once
// The action bar: twelve buttons at the bottom of the world screen through
// which the player gives the selected party member its class actions. The
// bar decides which function sits in which slot (its layout state), how
// each button looks and which operation a click asks of the game; the menus
// draw it through items with an "actionbar" option.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/ui/CButtonData.h"

#include <cstdint>

class CVasGame;

// One slot's contents as the bar last computed them.
struct CVasButton {
    int32_t m_bFilled = 0;
    int32_t m_bVisible = 0;
    // Uses a frame of the action cell instead of its own icons.
    int32_t m_bStandardIcon = 0;
    // Action-cell frames while not active and while active (+1 pressed);
    // -1 when the button has its own icon.
    int32_t m_nFrameNormal = 0;
    int32_t m_nFrameActive = -1;
    CResRef m_icon;
    // Drawn under the main icon (a launcher under its ammunition).
    CResRef m_secondIcon;
    int32_t m_bHighlightAllowed = 0;
    int32_t m_bActive = 0;
    // A quick weapon that is the creature's current weapon.
    int32_t m_bEquipped = 0;
    int32_t m_nCount = 0;
    int32_t m_nUsages = 0;
    int32_t m_bDisabled = 0;
};

class CVasButtonArray {
public:
    static constexpr int kButtonCount = 12;
    // Function ids.
    static constexpr int kFunctionEmpty = 100;
    static constexpr int kFunctionFirstEntry = 31;
    static constexpr int kFunctionPageBack = 43;
    static constexpr int kFunctionPageForward = 44;
    // Layout states that are not a class.
    static constexpr int kStateGroup = 109;
    static constexpr int kStateBlank = 110;
    static constexpr int kStateOtherClass = 112;
    static constexpr int kStateEditFormation = 107;
    static constexpr int kStateChooseFormation = 108;
    static constexpr int kFormationCount = 12;

    explicit CVasButtonArray(CVasGame* game);
    ~CVasButtonArray();
    CVasButtonArray(const CVasButtonArray&) = delete;
    CVasButtonArray& operator=(const CVasButtonArray&) = delete;

    // Applies a layout, list or choice state and recomputes the buttons.
    void SetState(int state);
    void UpdateButtons();
    // Back to the return state (the current one when there is none).
    void RestoreState();
    // The current state again, keeping the return state.
    void RefreshState();

    // Draws the slot's background at the position; false when the slot has
    // none of its own (the menu then draws its empty slot picture).
    bool DrawButtonBackground(int index, const CPoint& position, const CRect& clip, bool pressed);
    void DrawButtonIcon(int index, const CPoint& position, const CRect& clip, bool pressed);

    // Clicks on a slot (0-11; other indexes do nothing).
    void OnLButtonPressed(int index);
    void OnRButtonPressed(int index);
    bool GetButtonEnabled(int index) const;
    // The action cell's name for a standard button, else the main icon's.
    CString GetButtonCev(int index) const;
    int GetButtonSequence(int index) const;
    int GetButtonType(int index) const;

    CVasButton m_buttons[kButtonCount];
    int32_t m_functions[kButtonCount];
    int32_t m_nState = 0;
    int32_t m_nReturnState = 0;
    // The slot backgrounds and the standard action icons.
    CResRef m_cellBackground;
    CResRef m_cellActions;
    // The quick slot or formation slot a choice state works on.
    int32_t m_nEditedSlot = 0;
    // First list entry shown in a list state.
    int32_t m_nListOffset = 0;
    // The function whose mode or target is running.
    int32_t m_nActiveFunction = kFunctionEmpty;
    // The split spell lists of creatures with two spell-casting classes.
    int32_t m_nFirstClassEntries = 0;
    int32_t m_bFirstHalf = 1;

private:
    bool IsListState() const;
    void WriteLayout(const int32_t (&functions)[kButtonCount]);
    void WriteListLayout(int entries, int firstSlot);
    void UpdateButton(int slot);
    void UpdateEntries();
    void WriteTooltips();
    void ToggleTargetMode(int function, int mode, int action);
    // Functions 2, 4, 11 and 13: the group leader enters the button's modal
    // state, or leaves it when already in it.
    void ToggleModalState(int function);
    void PickFormation(int formation);

    // The string and key indexes of each slot's tooltip, gathered while the
    // buttons are computed.
    struct SlotTooltip {
        uint32_t strref = 0xFFFFFFFFu;
        uint16_t key1 = 0xFFFF, key2 = 0xFFFF;
    };

    CVasGame* m_pGame;
    SlotTooltip m_tooltips[kButtonCount];
    // A list state's entries, built from the selected creature's spells,
    // items and abilities (owned; null outside list states).
    CGameButtonList* m_pList = nullptr;
    int m_nListSize = 0;
    void FreeList();
    void BuildList(int state);
    const CButtonData* ListEntry(int index) const;
    // Clicks on the creature's quick slots and list entries.
    void OnQuickSlotPressed(int32_t function);
    void OnEntryPressed(int32_t function);
    void OnQuickSlotRightPressed(int32_t function);
    // The quick weapon, spell or item button the slot's function shows.
    void UpdateQuickSlot(int slot, int32_t function);
};
