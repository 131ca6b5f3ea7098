#pragma once
// The store screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenStore : public CTarvonEngine {
public:
    // Asked for when the store changes hands; the store menus lay their
    // main panel out again each frame themselves, so nothing is left to do.
    void UpdateMainPanel() {}
};
