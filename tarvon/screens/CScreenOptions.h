#pragma once
// The options screen: so far its state, set by the left panel when it
// opens the screen.

#include "tarvon/screens/CTarvonEngine.h"

class CScreenOptions : public CTarvonEngine {
public:
    CScreenOptions() : CTarvonEngine(kFullKeyTable) {}
    // The screen's mode; 0 when opened from a game.
    int32_t m_nEngineState = 0;
};
