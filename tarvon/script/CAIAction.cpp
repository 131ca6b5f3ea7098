/*
 * Builds script actions from the parameter sets the engine uses and resolves their three object
 * references against a caller, in place, so a decoded action no longer holds its original
 * references.
 */
#include "tarvon/script/CAIAction.h"

// Default-built: id 0, empty texts and the point (0, 0).
const CAIAction CAIAction::NoAction;

CAIAction::CAIAction(int16_t actionId, const CPoint& dest, int32_t int1, int32_t int2)
    : m_actionId(actionId), m_int1(int1), m_int2(int2), m_point(dest)
{
}

CAIAction::CAIAction(int16_t actionId, int32_t int1) : m_actionId(actionId), m_int1(int1), m_point(-1, -1) {}

// The point is not set here and stays (0, 0), which is not the (-1, -1) of the constructor above.
CAIAction::CAIAction(int16_t actionId, const CAIObjectType& target, int32_t int1, int32_t int2, int32_t int3)
    : m_actionId(actionId), m_target(target), m_int1(int1), m_int2(int2), m_int3(int3)
{
}

CAIAction::CAIAction(int16_t actionId, const CAIObjectType& target, const CString& name1)
    : m_actionId(actionId), m_target(target), m_name1(name1)
{
}

CAIAction::CAIAction(int16_t actionId, const CString& name1, const CPoint& dest, int32_t int1)
    : m_actionId(actionId), m_int1(int1), m_name1(name1), m_point(dest)
{
}

CAIAction::CAIAction(int16_t actionId, const CPoint& dest, int32_t facing, const CString& name1,
                     const CString& name2)
    : m_actionId(actionId), m_int1(facing), m_name1(name1), m_name2(name2), m_point(dest)
{
}

void CAIAction::Decode(CGameAIBase* caller)
{
    m_actor.Decode(caller);
    m_target.Decode(caller);
    m_target2.Decode(caller);
}
