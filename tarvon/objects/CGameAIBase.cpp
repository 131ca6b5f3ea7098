#include "tarvon/objects/CGameAIBase.h"

bool CGameAIBase::EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending)
{
    (void)trigger;
    (void)pending;
    return false;
}
