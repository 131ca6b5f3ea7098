#pragma once
// The screen that lists watched movies (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenMovies : public CTarvonEngine {
public:
    CScreenMovies() : CTarvonEngine(kFullKeyTable) {}
};
