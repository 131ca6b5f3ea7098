#pragma once
// The load-game screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenLoad : public CTarvonEngine {};
