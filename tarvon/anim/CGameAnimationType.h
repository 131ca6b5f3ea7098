#pragma once
// A creature's animation. So far what equipping shows on it: the armour
// level, headgear, shield and weapon with their colour sets; the kinds of
// animation built from an animation id, their frames and drawing come with
// the animations. This base keeps what it was last told, per part.

#include "pellix/base/CString.h"

#include <cstdint>

// The colour set handed with an equipment part: seven colour ranges and a
// closing value.
struct CColorRanges {
    uint16_t m_values[8] = {};
    bool operator==(const CColorRanges&) const = default;
    // Zero but the closing value 0x7FFF: what a removed part shows.
    static CColorRanges Blank()
    {
        CColorRanges blank;
        blank.m_values[7] = 0x7FFF;
        return blank;
    }
};

class CGameAnimationType {
public:
    static constexpr uint32_t kWeaponOffHand = 0x400;

    virtual ~CGameAnimationType() = default;

    // '1' is the plain level.
    virtual void EquipArmor(char level, const CColorRanges& colors);
    // An empty code removes the part.
    virtual void EquipHeadgear(const CString& code, const CColorRanges& colors);
    virtual void EquipShield(const CString& code, const CColorRanges& colors);
    // Flag 0x400: the off-hand weapon.
    virtual void EquipWeapon(const CString& code, const CColorRanges& colors, uint32_t flags,
                             const uint16_t* values);

    char m_armorLevel = '1';
    CColorRanges m_armorColors;
    CString m_headgearCode;
    CColorRanges m_headgearColors;
    CString m_shieldCode;
    CColorRanges m_shieldColors;
    CString m_weaponCode;
    CColorRanges m_weaponColors;
    uint32_t m_weaponFlags = 0;
    uint16_t m_weaponValues[6] = {};
    // Calls received, per part.
    int32_t m_nArmorCalls = 0;
    int32_t m_nHeadgearCalls = 0;
    int32_t m_nShieldCalls = 0;
    int32_t m_nWeaponCalls = 0;
};
