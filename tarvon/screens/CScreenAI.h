#pragma once
// The screen of the party's AI scripts (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenAI : public CTarvonEngine {
public:
    CScreenAI() : CTarvonEngine(kShortKeyTable) {}
};
