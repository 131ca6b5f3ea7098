#include "tarvon/objects/CGameAIBase.h"

#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/AreaSearchCells.h"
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
    while (!m_queuedActions.IsEmpty())
        delete m_queuedActions.RemoveHead();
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
    m_bTriggersArrived = 1;
}

bool CGameAIBase::EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending)
{
    (void)trigger;
    (void)pending;
    return false;
}

const uint8_t* CGameAIBase::GetVisibleTerrainTable() const
{
    return DEFAULT_VISIBLE_TERRAIN_TABLE;
}

const uint8_t* CGameAIBase::GetTerrainTable() const
{
    return DEFAULT_TERRAIN_TABLE;
}

void CGameAIBase::InsertAction(const CAIAction& action)
{
    m_queuedActions.AddHead(new CAIAction(action));
}

void CGameAIBase::AddAction(const CAIAction& action)
{
    m_queuedActions.AddTail(new CAIAction(action));
}

void CGameAIBase::ClearActions(int32_t flag)
{
    for (POSITION pos = m_queuedActions.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CAIAction* action = m_queuedActions.GetNext(pos);
        if (flag == 0 || (action->m_flags & 0x1) == 0) {
            m_queuedActions.RemoveAt(at);
            delete action;
        }
    }
    m_curResponseNo = m_curBlockNo = m_curScriptNo = -1;
}

int16_t CGameAIBase::GetAudibleRange() const
{
    return int16_t(GetPrivateProfileInt("Game Options", "Audible Range", 48) * int32_t(m_visibleRange));
}
