#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/area/AreaSearchCells.h"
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

const uint8_t* CGameAIBase::GetVisibleTerrainTable() const
{
    return DEFAULT_VISIBLE_TERRAIN_TABLE;
}
