#include "tarvon/area/CGameSound.h"

#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CGameArea.h"

CGameSound* CGameSound::Create(CGameArea* pArea, const CAreaFileSound& record)
{
    auto* sound = new CGameSound(record);
    if (!Place(sound, pArea, CPoint(record.m_x, record.m_y), 0, DRAW_LIST_BACK))
        return nullptr;
    pArea->AddScriptingName(AreaFileName(record.m_name).GetString(), sound->m_id);
    return sound;
}
