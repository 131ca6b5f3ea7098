// The AI type a statistics pass starts from.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/script/CAIObjectType.h"

// The general outlives the reset, so it is read before m_liveType is overwritten.
void CGameSprite::ResetAIType()
{
    const uint8_t general = m_liveType.m_general;
    SetAIType(m_startType, 0);
    m_liveType = m_startType;
    m_liveType.m_general = general;
}

// Carries the live general into both the current and the start type.
void CGameSprite::RestoreGeneral()
{
    const uint8_t general = m_liveType.m_general;
    CAIObjectType type = GetAIType();
    type.m_general = general;
    SetAIType(type, 0);
    m_startType.m_general = general;
}
