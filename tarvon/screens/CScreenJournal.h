#pragma once
// The journal screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenJournal : public CTarvonEngine {
public:
    CScreenJournal() : CTarvonEngine(kFullKeyTable) {}
};
