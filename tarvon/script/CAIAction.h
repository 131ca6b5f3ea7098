#pragma once
// One script action: what an object is to do, with its object, integer,
// string and point parameters. Every field not named by a constructor keeps
// its default.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>

class CGameAIBase;

class CAIAction {
public:
    static constexpr int16_t kContinue = 36;
    // Set once the action has been handed to the object m_actor names.
    static constexpr int32_t kFlagHandedOver = 0x1;

    CAIAction() = default;
    CAIAction(int16_t actionId, const CPoint& dest, int32_t int1, int32_t int2);
    // The point is (-1, -1): no destination.
    CAIAction(int16_t actionId, int32_t int1);
    CAIAction(int16_t actionId, const CAIObjectType& target, int32_t int1, int32_t int2, int32_t int3);
    CAIAction(int16_t actionId, const CAIObjectType& target, const CString& name1);
    CAIAction(int16_t actionId, const CString& name1, const CPoint& dest, int32_t int1);
    // The form of the move-to-area action: a point, a facing (first integer)
    // and two texts.
    CAIAction(int16_t actionId, const CPoint& dest, int32_t facing, const CString& name1, const CString& name2);

    // Resolves the actor, the target and the second target in that order.
    void Decode(CGameAIBase* caller);
    // Reads a compiled action record: the id, three object sections, five
    // numbers and two quoted strings; m_source becomes scriptName.
    void Read(const CString& text, const CString& scriptName);

    // The record scripted objects make current with an empty queue.
    static const CAIAction NoAction;

    int16_t m_actionId = 0;
    CAIObjectType m_actor;
    CAIObjectType m_target;
    CAIObjectType m_target2;
    int32_t m_int1 = 0;
    int32_t m_int2 = 0;
    int32_t m_int3 = 0;
    CString m_name1;
    CString m_name2;
    CPoint m_point{0, 0};
    int32_t m_flags = 0;
    CString m_source;
};
