#pragma once
// The character creation screen: so far only the creature it builds, which
// the paper doll, the colour swatches and the biography use while the
// screen is active.

#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CScreenCreateChar : public CTarvonEngine {
public:
    CScreenCreateChar() : CTarvonEngine(kFullKeyTable) {}
    int32_t m_nGameSprite = -1;
};
