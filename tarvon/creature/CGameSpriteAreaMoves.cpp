#include "tarvon/creature/CGameSprite.h"

void CGameSprite::MoveToArea(const CString& area, const CPoint& point, int16_t facing, int32_t first,
                             int32_t second, const CPoint& from)
{
    (void)first;
    (void)second;
    (void)from;
    m_areaMove = CAreaMove{CAreaMove::kMove, area, point, facing, CString(), 0};
}

void CGameSprite::TravelToArea(const CString& area, const CPoint& point, int16_t facing, const CString& entrance,
                               int32_t param)
{
    if (area.IsEmpty())
        return;
    m_areaMove = CAreaMove{CAreaMove::kTravel, area, point, facing, entrance, param};
}

void CGameSprite::LeaveForArea(const CString& area)
{
    if (area.IsEmpty())
        return;
    m_areaMove = CAreaMove{CAreaMove::kLeave, area, m_position, m_nDirection, CString(), 0};
}
