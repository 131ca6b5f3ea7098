#pragma once
// The character creation screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenCreateChar : public CTarvonEngine {};
