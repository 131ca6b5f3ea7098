#pragma once
// The character creation screen: so far only the creature it builds, which
// the paper doll, the colour swatches and the biography use while the
// screen is active.

#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CScreenCreateChar : public CTarvonEngine {
public:
    CScreenCreateChar() : CTarvonEngine(kFullKeyTable) {}
    int32_t m_nGameSprite = -1;
    // The saved game the load screen picked to import characters from; the
    // import itself comes with character creation.
    void ImportFromSaveGame(const CString& name)
    {
        m_sImportSaveGame = name;
        m_bImportFromSave = 1;
    }
    CString m_sImportSaveGame;
    // Set while creation imports from a saved game; cleared when the load
    // screen is cancelled.
    int32_t m_bImportFromSave = 0;
    // The step of creation the screen is at (6: a dialog may run over it).
    int32_t m_nEngineState = 0;
};
