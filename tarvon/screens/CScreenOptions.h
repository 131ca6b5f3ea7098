#pragma once
// The options screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenOptions : public CTarvonEngine {};
