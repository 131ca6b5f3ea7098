#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/script/CAITrigger.h"

CGameAIBase::~CGameAIBase()
{
    while (!m_pendingTriggers.IsEmpty())
        delete m_pendingTriggers.RemoveHead();
}

void CGameAIBase::AddTrigger(const CAITrigger& trigger)
{
    m_pendingTriggers.AddTail(new CAITrigger(trigger));
}

bool CGameAIBase::EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending)
{
    (void)trigger;
    (void)pending;
    return false;
}
