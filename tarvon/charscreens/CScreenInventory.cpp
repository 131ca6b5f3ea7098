#include "tarvon/charscreens/CScreenInventory.h"

// No character is shown yet.
void CScreenInventory::DrawEncumbrance(const CRect&) {}
