#pragma once
// The save-game screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenSave : public CTarvonEngine {};
