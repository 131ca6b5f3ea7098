#include "tarvon/game/CVasGame.h"

// No party, creatures or palettes exist yet: each drawing is empty.
void CVasGame::DrawPortrait(int, const CPoint&, const CSize&, uint32_t, bool, const CRect&) {}
void CVasGame::DrawPaperdoll(const CRect&, int) {}
void CVasGame::DrawColorDisplay(const CRect&, int, bool) {}
void CVasGame::DrawPaletteChoices(const CRect&, int) {}
