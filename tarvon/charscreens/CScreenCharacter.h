#pragma once
// The character record screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenCharacter : public CTarvonEngine {
public:
    CScreenCharacter() : CTarvonEngine(kFullKeyTable) {}
};
