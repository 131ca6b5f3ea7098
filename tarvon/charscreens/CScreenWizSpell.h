#pragma once
// The wizard spell book screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenWizSpell : public CTarvonEngine {
public:
    CScreenWizSpell() : CTarvonEngine(kFullKeyTable) {}
};
