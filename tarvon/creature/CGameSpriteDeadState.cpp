/*
 * Reports 1 for a creature flagged dead with no area.
 */
#include "tarvon/creature/CGameSprite.h"

int32_t CGameSprite::UpdateDeadState()
{
    return (GetActiveStats().m_stateFlags & kStateDead) != 0 && m_area == nullptr ? 1 : 0;
}
