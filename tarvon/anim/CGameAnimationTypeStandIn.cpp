/*
 * Builds the placeholder body from its INI section and records the equipment it is given. Each
 * Equip call overwrites the part's last code or level and its colours and adds one to that part's
 * call count, even when nothing changed.
 */
#include "tarvon/anim/CGameAnimationTypeStandIn.h"

namespace {

// The walking speed of a body without its own (a party member's).
constexpr uint8_t kDefaultMoveScale = 9;

} // namespace

CGameAnimationTypeStandIn::CGameAnimationTypeStandIn(uint16_t id, const uint8_t* colors, int32_t facing,
                                                     const char* section)
    : m_section(section)
{
    // Reading comes first because the speed and ellipse steps work on the values it leaves.
    // m_section is already set by then, as ReadINI needs it.
    ReadKindINI(id);
    SetMoveScaleFromTable(m_moveScale ? m_moveScale : kDefaultMoveScale);
    CalculateEllipse();
    if (colors != nullptr)
        for (uint8_t range = 0; range < 7; ++range)
            m_colorRanges[range] = colors[range];
    SetDirection(facing);
}

bool CGameAnimationTypeStandIn::ReadINI(const char* name)
{
    // The null means this kind handles no keys of its own.
    return ReadINIFrame(name, m_section, nullptr);
}

void CGameAnimationTypeStandIn::EquipArmor(char level, const CEquipColors& colors)
{
    m_armorLevel = level;
    m_armorColors = colors;
    ++m_nArmorCalls;
}

void CGameAnimationTypeStandIn::EquipHeadgear(const CString& code, const CEquipColors& colors)
{
    m_headgearCode = code;
    m_headgearColors = colors;
    ++m_nHeadgearCalls;
}

void CGameAnimationTypeStandIn::EquipShield(const CString& code, const CEquipColors& colors)
{
    m_shieldCode = code;
    m_shieldColors = colors;
    ++m_nShieldCalls;
}

void CGameAnimationTypeStandIn::EquipWeapon(const CString& code, const CEquipColors& colors, uint32_t flags,
                                            const uint16_t* values)
{
    m_weaponCode = code;
    m_weaponColors = colors;
    m_weaponFlags = flags;
    // A null array clears all six values instead of keeping the previous weapon's.
    for (int i = 0; i < 6; ++i)
        m_weaponValues[i] = values ? values[i] : 0;
    ++m_nWeaponCalls;
}
