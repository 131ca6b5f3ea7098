#include "tarvon/screens/CScreenWorld.h"

// No frame-time history is kept yet.
void CScreenWorld::DrawFrameTimes(const CRect&) {}
