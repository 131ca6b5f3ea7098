#pragma once
// The game object: party, options and the drawings menus ask of it. Only
// what the menus call exists so far; the game state fills it in.

#include "pellix/base/CRect.h"

#include <cstdint>

class CVasGame {
public:
    // The party member's portrait in the slot; nothing for an empty slot.
    void DrawPortrait(int slot, const CPoint& position, const CSize& size, uint32_t flags, bool worldScreenActive,
                      const CRect& rect);
    void DrawPaperdoll(const CRect& rect, int partySlot);
    // Frame (pressed ? 1 : 0) of the colour gradient for the colour index.
    void DrawColorDisplay(const CRect& rect, int colorIndex, bool pressed);
    void DrawPaletteChoices(const CRect& rect, int palette);
};
