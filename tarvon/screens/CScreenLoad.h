#pragma once
// The load-game screen. So far the list of saved games it offers and the
// first entry it shows; its drawing comes with the screens.

#include "pellix/base/CPtrList.h"
#include "tarvon/screens/CTarvonEngine.h"

class CScreenLoad : public CTarvonEngine {
public:
    CScreenLoad() : CTarvonEngine(kShortKeyTable) {}
    // Lists the saved games of the game in progress's kind (expansion saves
    // only in expansion mode, the others outside it), leaving out the save
    // of a multiplayer game in preparation; returns how many are listed.
    int RefreshSaveList();
    void SetFirstShownSave(int index) { m_nFirstShownSave = index; }

    CStringList m_saveNames;
    int m_nFirstShownSave = 0;
    // Not 0 while the screen loads a game for a session being set up.
    int32_t m_nLoadState = 0;
};
