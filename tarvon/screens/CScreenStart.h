#pragma once
// The start screen: the first screen the player sees. While it is active the
// start menu ("START") is on the menu stack; platform events go to the menus
// first, and each frame draws the open menus.

#include "tarvon/screens/CTarvonEngine.h"

class CScreenStart : public CTarvonEngine {
public:
    static constexpr const char* kStartMenu = "START";

    void OnActivate() override;
    void OnDeactivate() override;
    // Each frame: the plain pointer, then its animation and pressed state.
    void OnUpdate() override;
    // The start menu's "New game" (startEngine:OnNewGameButtonClick()).
    void OnNewGameButtonClick();
};
