#pragma once
// The object specifier of the script language, which is also the live type
// every scripted object carries. So far only its fields, the constructors
// and the empty specifier that objects start with; matching and resolving
// come with the script language.

#include "pellix/base/CString.h"

#include <cstdint>

class CAIObjectType {
public:
    static constexpr int kSpecialCaseCount = 5;

    CAIObjectType() = default;
    CAIObjectType(uint8_t ea, uint8_t general, uint8_t race, uint8_t cls, uint8_t specific, uint8_t gender,
                  uint8_t alignment, int32_t instance)
        : m_ea(ea), m_general(general), m_race(race), m_class(cls), m_instance(instance), m_specific(specific),
          m_gender(gender), m_alignment(alignment)
    {
    }

    uint8_t GetClass() const { return m_class; }

    // Every field 0 and instance -1: matches any object.
    static const CAIObjectType AnyObject;

    CString m_name;
    uint8_t m_ea = 0;
    uint8_t m_general = 0;
    uint8_t m_race = 0;
    uint8_t m_class = 0;
    int32_t m_instance = -1;
    uint8_t m_specialCase[kSpecialCaseCount] = {};
    uint8_t m_specific = 0;
    uint8_t m_gender = 0;
    uint8_t m_alignment = 0;
};
