#pragma once
// The game object: the options, the key bindings, the drawings menus ask of
// it and (as the game state grows) the party, areas and saved games. One per
// run, owned by the application.

#include "pellix/base/CRect.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <cstdint>

class CVasGame {
public:
    static constexpr int kKeyBindingCount = 500;
    static constexpr int kChannelCount = 21;
    // The mode word while a dialog with a voiced speaker runs.
    static constexpr uint32_t kDialogMode = 65902;
    static constexpr int kQuickFormationCount = 5;
    // Target modes: none, an action on a clicked target, attack.
    static constexpr int16_t kTargetNone = 0;
    static constexpr int16_t kTargetAction = 2;
    static constexpr int16_t kTargetAttack = 3;

    CVasGame();
    CVasGame(const CVasGame&) = delete;
    CVasGame& operator=(const CVasGame&) = delete;

    // Clears every entry holding the key code, then stores it at the index
    // (0-499; other indexes change nothing).
    void SetKeyBinding(int32_t nKeyCode, int nIndex);
    int32_t GetKeyBinding(int nIndex) const;

    // Pushes the music, voice, ambient and effect volumes of the options
    // into the mixer's channels by their volume group.
    void ApplySoundVolumes() const;
    // Whether sounds of the channel are placed in space: the party voices
    // (7-12) always, nothing above 20, else the fixed channel table.
    static int32_t IsChannelPositional(int32_t nChannel);
    // The party member's portrait in the slot; nothing for an empty slot.
    void DrawPortrait(int slot, const CPoint& position, const CSize& size, uint32_t flags, bool worldScreenActive,
                      const CRect& rect);
    void DrawPaperdoll(const CRect& rect, int partySlot);
    // Frame (pressed ? 1 : 0) of the colour gradient for the colour index.
    void DrawColorDisplay(const CRect& rect, int colorIndex, bool pressed);
    void DrawPaletteChoices(const CRect& rect, int palette);

    // First: everything else may read the rules while it is built.
    CRuleTables m_ruleTables;
    CGameOptions m_options;
    uint32_t m_nModeWord = 0;
    // The key code bound to each key index (0 or 32 = none) and a modifier
    // flag per index.
    int32_t m_keyBindings[kKeyBindingCount] = {};
    int32_t m_keyModifiers[kKeyBindingCount] = {};
    // Formations: the current one (0-11) and the quick slots (0-11, or -1
    // for an empty slot).
    int16_t m_nCurrentFormation = 0;
    int16_t m_quickFormations[kQuickFormationCount] = {-1, -1, -1, -1, -1};
    // The target mode and the action id it gives the clicked target.
    int16_t m_nTargetMode = kTargetNone;
    uint8_t m_nTargetAction = 0;
    // The objects under the pointer and under a hovered portrait (-1: none).
    int32_t m_nHoverObjectId = -1;
    int32_t m_nHoverPortraitId = -1;
    // Made last: it reads the game while it builds its first state.
    CVasButtonArray m_buttonArray;
};
