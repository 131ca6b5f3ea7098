#pragma once
// The inventory screen (no content yet).

#include "tarvon/screens/CTarvonEngine.h"

class CScreenInventory : public CTarvonEngine {};
