#pragma once
// The party creation screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenCreateParty : public CTarvonEngine {
public:
    CScreenCreateParty() : CTarvonEngine(kShortKeyTable) {}
};
