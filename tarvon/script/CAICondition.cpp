#include "tarvon/script/CAICondition.h"

#include "tarvon/objects/CGameAIBase.h"

CAICondition::~CAICondition()
{
    while (!m_triggers.IsEmpty())
        delete m_triggers.RemoveHead();
}

void CAICondition::AddTrigger(const CAITrigger& trigger)
{
    m_triggers.AddTail(new CAITrigger(trigger));
}

void CAICondition::Copy(const CAICondition& other)
{
    POSITION pos = other.m_triggers.GetHeadPosition();
    for (int n = other.m_triggers.GetCount(); n > 0; --n)
        AddTrigger(*other.m_triggers.GetNext(pos));
}

bool CAICondition::TriggerHolds(CAITrigger& trigger, CAITriggerList& pending, CGameAIBase* object)
{
    const bool negated = (trigger.m_flags & CAITrigger::kFlagNegated) != 0;
    if (trigger.IsStatusTrigger()) {
        const bool holds = object->EvaluateStatusTrigger(trigger, pending);
        return negated ? !holds : holds;
    }
    for (POSITION pos = pending.GetHeadPosition(); pos != nullptr;) {
        const CAITrigger* received = pending.GetNext(pos);
        trigger.m_cause.Decode(object);
        const bool equal = *received == trigger;
        if (equal != negated)
            return true;
    }
    return false;
}

bool CAICondition::Hold(CAITriggerList& pending, CGameAIBase* object)
{
    if (m_triggers.IsEmpty())
        return true;
    int32_t groupLeft = 0;
    bool result = false;
    bool redirecting = false;
    CGameAIBase* redirectObject = nullptr;
    for (POSITION pos = m_triggers.GetHeadPosition(); pos != nullptr;) {
        CAITrigger* trigger = m_triggers.GetNext(pos);
        if (groupLeft < 1)
            result = false;
        if (trigger->m_triggerId == CAITrigger::kOr)
            groupLeft = trigger->m_int1;
        else if (trigger->m_triggerId != CAITrigger::kRedirect)
            --groupLeft;

        if (trigger->m_triggerId == CAITrigger::kRedirect) {
            CAIObjectType cause(trigger->m_cause);
            cause.Decode(object);
            // Type 1 finds only scripted objects.
            redirectObject = dynamic_cast<CGameAIBase*>(cause.FindObjectOfType(object, 1, 0));
            if (redirectObject != nullptr && groupLeft < 1)
                result = true;
            redirecting = true;
        } else if (!redirecting) {
            result = TriggerHolds(*trigger, pending, object) || result;
        } else if (redirectObject != nullptr) {
            result = TriggerHolds(*trigger, pending, redirectObject) || result;
            redirecting = false;
        }
        // A redirect to nothing skips the trigger and stays set.

        if (groupLeft <= 0 && !result)
            return false;
    }
    return result;
}
