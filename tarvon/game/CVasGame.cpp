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
