// The creature's step of its persistent effects: its own list first, then the
// regenerated list of its current statistics, while the previous statistics
// are the active ones so that the effects the step adds see a whole block.

#include "tarvon/creature/CGameSprite.h"

void CGameSprite::ProcessPersistentEffects(int32_t elapsed)
{
    const uint8_t useCurrent = m_bUseCurrentStats;
    m_bUseCurrentStats = 0;
    m_persistantEffects.Process(this, elapsed);
    m_derivedStats.m_regeneratedEffects.Process(this, elapsed);
    m_bUseCurrentStats = useCurrent;
}
