#include "tarvon/screens/CScreenMap.h"

// No area is loaded yet, so there is no map to draw.
void CScreenMap::DrawAreaMap(const CRect&) {}
