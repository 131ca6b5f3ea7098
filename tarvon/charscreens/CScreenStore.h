#pragma once
// The store screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenStore : public CTarvonEngine {};
