#pragma once
// The game object: the options, the key bindings and (as the game state
// grows) the party, areas and saved games. One per run, owned by the
// application.

#include "tarvon/game/CGameOptions.h"

#include <cstdint>

class CVasGame {
public:
    static constexpr int kKeyBindingCount = 500;

    // Clears every entry holding the key code, then stores it at the index
    // (0-499; other indexes change nothing).
    void SetKeyBinding(int32_t nKeyCode, int nIndex);
    int32_t GetKeyBinding(int nIndex) const;

    CGameOptions m_options;
    // The key code bound to each key index (0 or 32 = none) and a modifier
    // flag per index.
    int32_t m_keyBindings[kKeyBindingCount] = {};
    int32_t m_keyModifiers[kKeyBindingCount] = {};
};
