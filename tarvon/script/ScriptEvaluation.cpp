// Evaluating conditions and scripts against a scripted object: the path
// every object's script pass takes each tick, kept in one unit so that the
// condition test inlines into the block loop.
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAICondition.h"
#include "tarvon/script/CAIScript.h"

namespace {

// Event triggers, apart so that the status path (nearly every trigger a
// tick evaluates) stays small enough to inline.
bool EventTriggerHolds(CAITrigger& trigger, CAITriggerList& pending, CGameAIBase* object, bool negated)
{
    for (POSITION pos = pending.GetHeadPosition(); pos != nullptr;) {
        const CAITrigger* received = pending.GetNext(pos);
        trigger.m_cause.Decode(object);
        const bool equal = *received == trigger;
        if (equal != negated)
            return true;
    }
    return false;
}

inline bool Holds(CAITrigger& trigger, CAITriggerList& pending, CGameAIBase* object)
{
    const bool negated = (trigger.m_flags & CAITrigger::kFlagNegated) != 0;
    if (!trigger.IsStatusTrigger())
        return EventTriggerHolds(trigger, pending, object, negated);
    const bool holds = object->EvaluateStatusTrigger(trigger, pending);
    return holds != negated;
}


// The triggers from pos on, with the group counter and running result as
// the triggers before pos left them.
bool HoldFrom(const CAITriggerList& triggers, POSITION pos, int32_t groupLeft, bool result, CAITriggerList& pending,
              CGameAIBase* object)
{
    bool redirecting = false;
    CGameAIBase* redirectObject = nullptr;
    while (pos != nullptr) {
        CAITrigger* trigger = triggers.GetNext(pos);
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
            result = Holds(*trigger, pending, object) || result;
        } else if (redirectObject != nullptr) {
            result = Holds(*trigger, pending, redirectObject) || result;
            redirecting = false;
        }
        // A redirect to nothing skips the trigger and stays set.

        if (groupLeft <= 0 && !result)
            return false;
    }
    return result;
}

inline bool ConditionHolds(const CAITriggerList& triggers, CAITriggerList& pending, CGameAIBase* object)
{
    if (triggers.IsEmpty())
        return true;
    // A first trigger outside any group decides alone when it fails, the
    // usual end of a condition in a tick; its success leaves the counter
    // at -1 and the result true.
    POSITION pos = triggers.GetHeadPosition();
    CAITrigger* first = triggers.GetNext(pos);
    if (first->m_triggerId == CAITrigger::kOr || first->m_triggerId == CAITrigger::kRedirect)
        return HoldFrom(triggers, triggers.GetHeadPosition(), 0, false, pending, object);
    if (!Holds(*first, pending, object))
        return false;
    return HoldFrom(triggers, pos, -1, true, pending, object);
}

} // namespace

bool CAICondition::TriggerHolds(CAITrigger& trigger, CAITriggerList& pending, CGameAIBase* object)
{
    return Holds(trigger, pending, object);
}

bool CAICondition::Hold(CAITriggerList& pending, CGameAIBase* object)
{
    return ConditionHolds(m_triggers, pending, object);
}

CAIResponse* CAIScript::Evaluate(CAITriggerList& pending, CGameAIBase* caller)
{
    CAIResponse* result = new CAIResponse;
    int16_t blockNo = 0;
    for (POSITION pos = m_blocks.GetHeadPosition(); pos != nullptr;) {
        CAIConditionResponse* block = m_blocks.GetNext(pos);
        ++blockNo;
        if (!ConditionHolds(block->m_condition.m_triggers, pending, caller))
            continue;
        const CAIResponse* chosen = block->m_responseSet.ChooseResponse(caller);
        if (chosen == nullptr)
            continue;
        result->Merge(*chosen);
        result->m_responseNo = chosen->m_responseNo;
        result->m_blockNo = blockNo;
        if (!result->HasAction(CAIAction::kContinue))
            return result;
    }
    return result;
}
