#pragma once
// The condition of a script block: triggers that must hold, AND-ed, with
// OR(k) making the next k triggers one group and the redirect trigger
// evaluating the next trigger against another object.

#include "pellix/base/CPtrList.h"
#include "tarvon/script/CAITrigger.h"

class CGameAIBase;

using CAITriggerList = CTypedPtrList<CPtrList, CAITrigger*>;

class CAICondition {
public:
    CAICondition() = default;
    ~CAICondition();
    CAICondition(const CAICondition&) = delete;
    CAICondition& operator=(const CAICondition&) = delete;

    void AddTrigger(const CAITrigger& trigger);
    // Appends the triggers of a compiled condition; the first empty trigger
    // section ends the list.
    void Read(const CString& text);
    // Appends copies of the other's triggers (nothing is removed first).
    void Copy(const CAICondition& other);

    // A status trigger is asked of the object; an event trigger holds when
    // a pending trigger equals it (negated: when one does not). The
    // trigger's cause is resolved in place before each comparison.
    static bool TriggerHolds(CAITrigger& trigger, CAITriggerList& pending, CGameAIBase* object);
    // An empty condition holds.
    bool Hold(CAITriggerList& pending, CGameAIBase* object);

    CAITriggerList m_triggers;
};
