#pragma once
// The save-game screen. So far only its save-and-quit request: the next
// game-screen render after that save returns to the start screen.

#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CScreenSave : public CTarvonEngine {
public:
    CScreenSave() : CTarvonEngine(kFullKeyTable) {}
    int32_t m_bSaveAndQuit = 0;
};
