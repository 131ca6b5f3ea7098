#pragma once
// The priest spell book screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenPriestSpell : public CTarvonEngine {
public:
    CScreenPriestSpell() : CTarvonEngine(kFullKeyTable) {}
};
