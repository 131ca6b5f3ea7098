#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

CGameAIBase::~CGameAIBase()
{
    for (CAIScript*& script : m_scripts) {
        delete script;
        script = nullptr;
    }
    while (!m_pendingTriggers.IsEmpty())
        delete m_pendingTriggers.RemoveHead();
}

void CGameAIBase::SetScript(int slot, CAIScript* script)
{
    if (slot < 0 || slot >= kScriptSlots) {
        delete script;
        return;
    }
    if (m_scripts[slot] != script)
        delete m_scripts[slot];
    m_scripts[slot] = script;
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
