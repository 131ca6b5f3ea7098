#include "tarvon/anim/CGameAnimationType.h"

void CGameAnimationType::EquipArmor(char level, const CColorRanges& colors)
{
    m_armorLevel = level;
    m_armorColors = colors;
    ++m_nArmorCalls;
}

void CGameAnimationType::EquipHeadgear(const CString& code, const CColorRanges& colors)
{
    m_headgearCode = code;
    m_headgearColors = colors;
    ++m_nHeadgearCalls;
}

void CGameAnimationType::EquipShield(const CString& code, const CColorRanges& colors)
{
    m_shieldCode = code;
    m_shieldColors = colors;
    ++m_nShieldCalls;
}

void CGameAnimationType::EquipWeapon(const CString& code, const CColorRanges& colors, uint32_t flags,
                                     const uint16_t* values)
{
    m_weaponCode = code;
    m_weaponColors = colors;
    m_weaponFlags = flags;
    for (int i = 0; i < 6; ++i)
        m_weaponValues[i] = values ? values[i] : 0;
    ++m_nWeaponCalls;
}
