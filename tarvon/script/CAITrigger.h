#pragma once
// One trigger of a script condition, or one trigger an object received
// (a pending trigger, whose cause is the live type of the object that
// caused it).

#include "pellix/base/CString.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>

class CAITrigger {
public:
    // Ids with this bit are status triggers, asked of the object.
    static constexpr int16_t kStatusBit = 0x4000;
    static constexpr int16_t kOr = 0x4089;
    static constexpr int16_t kRedirect = 0x40E0;
    static constexpr int32_t kFlagNegated = 0x1;
    static constexpr int32_t kFlagProcessed = 0x4;

    CAITrigger() = default;
    CAITrigger(int16_t triggerId, int32_t int1);
    CAITrigger(int16_t triggerId, const CAIObjectType& cause, int32_t int1);

    bool IsStatusTrigger() const { return (m_triggerId & kStatusBit) != 0; }
    // Reads a compiled trigger record: five numbers, two quoted strings and
    // the cause's object section.
    void Read(const CString& text);

    // Called on a pending trigger with a script's trigger: the same id, the
    // script's first integer 0 or equal, and this cause matching the
    // script's cause.
    bool operator==(const CAITrigger& scriptTrigger) const;

    int16_t m_triggerId = 0;
    int32_t m_int1 = 0;
    CAIObjectType m_cause;
    int32_t m_flags = 0;
    int32_t m_int2 = 0;
    int32_t m_int3 = 0;
    CString m_name1;
    CString m_name2;
};
