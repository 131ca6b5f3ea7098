#include "tarvon/screens/CScreenMap.h"

#include "tarvon/area/CGameArea.h"

// No area is loaded yet, so there is no map to draw.
void CScreenMap::DrawAreaMap(const CRect&) {}

void CScreenMap::SetArea(CGameArea* area)
{
    m_areaName = area ? area->m_resourceName : CResRef();
}
