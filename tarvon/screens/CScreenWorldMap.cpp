#include "tarvon/screens/CScreenWorldMap.h"

// No world map file is read yet.
void CScreenWorldMap::DrawWorldMap(const CRect&) {}
