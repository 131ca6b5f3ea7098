#pragma once
// The start screen: while it is active the start menu is on the menu stack.

#include "tarvon/screens/CTarvonEngine.h"

class CScreenStart : public CTarvonEngine {
public:
    static constexpr const char* kStartMenu = "START";

    void OnActivate() override;
    void OnDeactivate() override;
};
