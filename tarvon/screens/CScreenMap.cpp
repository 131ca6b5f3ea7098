#include "tarvon/screens/CScreenMap.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

// No area is loaded yet, so there is no map to draw.
void CScreenMap::DrawAreaMap(const CRect&) {}

void CScreenMap::SetArea(CGameArea* area)
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && !m_areaName.GetResRefStr().IsEmpty()) {
        CGameArea* previous = game->GetLoadedArea(m_areaName.GetResRefStr());
        if (previous != nullptr && previous != area)
            previous->m_noteList.HideMarkers();
    }
    m_areaName = area ? area->m_resourceName : CResRef();
    if (area == nullptr)
        return;
    area->m_noteList.m_areaName = area->m_resourceName;
    if (!area->m_noteList.m_bShown)
        area->m_noteList.BuildMapMarkers();
}
