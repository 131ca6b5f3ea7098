#pragma once
// The store screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CStore;

class CScreenStore : public CTarvonEngine {
public:
    CScreenStore() : CTarvonEngine(kFullKeyTable) {}
    // Asked for when the store changes hands; the store menus lay their
    // main panel out again each frame themselves, so nothing is left to do.
    void UpdateMainPanel() {}
    // The store the screen shows, held through the game's store slots while
    // it is open (null when none is).
    CStore* m_pStore = nullptr;
    bool HasStoreOpen() const { return m_pStore != nullptr; }
    // Rents a room of the kind (1 to 4) for the price: the party rests at
    // the inn. Refused (0) when the party's gold is below the price.
    int32_t RestParty(int32_t roomKind, int32_t price);
};
