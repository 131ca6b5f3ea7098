#include "tarvon/game/CVasGame.h"

void CVasGame::SetKeyBinding(int32_t nKeyCode, int nIndex)
{
    if (nIndex < 0 || nIndex >= kKeyBindingCount)
        return;
    for (int32_t& binding : m_keyBindings)
        if (binding == nKeyCode)
            binding = 0;
    m_keyBindings[nIndex] = nKeyCode;
}

int32_t CVasGame::GetKeyBinding(int nIndex) const
{
    return nIndex >= 0 && nIndex < kKeyBindingCount ? m_keyBindings[nIndex] : 0;
}

// No party, creatures or palettes exist yet: each drawing is empty.
void CVasGame::DrawPortrait(int, const CPoint&, const CSize&, uint32_t, bool, const CRect&) {}
void CVasGame::DrawPaperdoll(const CRect&, int) {}
void CVasGame::DrawColorDisplay(const CRect&, int, bool) {}
void CVasGame::DrawPaletteChoices(const CRect&, int) {}
