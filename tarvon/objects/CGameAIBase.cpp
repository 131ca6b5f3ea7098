#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/area/AreaSearchCells.h"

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
