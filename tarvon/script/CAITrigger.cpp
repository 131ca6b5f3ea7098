/*
 * Constructs triggers and matches a pending one against a script's.
 */
#include "tarvon/script/CAITrigger.h"

CAITrigger::CAITrigger(int16_t triggerId, int32_t int1) : m_triggerId(triggerId), m_int1(int1) {}

CAITrigger::CAITrigger(int16_t triggerId, const CAIObjectType& cause, int32_t int1)
    : m_triggerId(triggerId), m_int1(int1), m_cause(cause)
{
}

bool CAITrigger::operator==(const CAITrigger& scriptTrigger) const
{
    // Not symmetric: with equal ids and causes, pending 5 meets script 0, but pending 0 does not
    // meet script 5.
    return m_triggerId == scriptTrigger.m_triggerId &&
           (scriptTrigger.m_int1 == 0 || scriptTrigger.m_int1 == m_int1) &&
           m_cause.Matches(scriptTrigger.m_cause, 0, 0);
}
