#pragma once
// The start screen: the first screen the player sees. While it is active the
// start menu ("START") is on the menu stack; platform events go to the menus
// first, and each frame draws the open menus.

#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenStart : public CTarvonEngine {
public:
    CScreenStart() : CTarvonEngine(kShortKeyTable) {}
    static constexpr const char* kStartMenu = "START";

    void OnActivate() override;
    void OnDeactivate() override;
    // Each frame: the plain pointer, then its animation and pressed state.
    void OnUpdate() override;
    // The start menu's "New game" (startEngine:OnNewGameButtonClick()).
    void OnNewGameButtonClick();
    // The state the start menus read and write (3 before the first start;
    // every start action, and a return from a game by save-and-quit, sets
    // it to 0).
    int32_t m_nEngineState = 3;
    // Set by a script that sends the player back here (the title's splash
    // is shown again).
    int32_t m_bSplashRequested = 0;
    // Forgets the folder of the last saved game of the current campaign
    // (the settings then name none).
    static void ClearLastSaveName();
    // Set when the host's party export reaches this machine: the next
    // update shows the closing credits text on the chapter screen.
    int32_t m_bStartCreditsText = 0;
    static constexpr const char* kCreditsText = "25ecred";
};
