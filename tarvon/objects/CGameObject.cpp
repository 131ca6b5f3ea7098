#include "tarvon/objects/CGameObject.h"

CGameObject::~CGameObject()
{
    LeaveArea();
}

void CGameObject::AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType)
{
    if (m_area || m_drawListPosition)
        return;
    m_position = point;
    m_height = height;
    m_area = area;
    m_drawListType = listType;
}

void CGameObject::RemoveFromArea()
{
    LeaveArea();
}

void CGameObject::LeaveArea()
{
    if (!m_area)
        return;
    m_drawListPosition = nullptr;
    m_area = nullptr;
    m_position = CPoint(-1, -1);
    m_height = 0;
}
