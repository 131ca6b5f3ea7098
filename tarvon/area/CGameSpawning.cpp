#include "tarvon/area/CGameSpawning.h"

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"

CGameSpawning* CGameSpawning::Create(CGameArea* pArea, const CAreaFileSpawnPoint& record)
{
    auto* spawning = new CGameSpawning(record);
    if (!Place(spawning, pArea, CPoint(record.m_x, record.m_y), 0, DRAW_LIST_BACK))
        return nullptr;
    pArea->AddScriptingName(AreaFileName(record.m_name).GetString(), spawning->m_id);
    return spawning;
}
