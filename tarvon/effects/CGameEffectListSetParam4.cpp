// Writing param4 over the entries of an opcode (the slowing of poisons).

#include "tarvon/effects/CGameEffectList.h"

void CGameEffectList::SetParam4(int32_t opcode, int32_t value)
{
    for (POSITION position = GetHeadPosition(); position;) {
        const POSITION at = position;
        CGameEffect* effect = GetNext(position);
        if (at == m_posCurrent) {
            m_posNext = position;
            continue;
        }
        if (effect->m_effectId == opcode)
            effect->m_param4 = value;
    }
}
