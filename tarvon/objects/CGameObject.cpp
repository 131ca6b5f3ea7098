/*
 * Keeps an object's area, position, height and draw-list node in step as it enters and leaves, so
 * a second joining or leaving changes nothing.
 */
#include "tarvon/objects/CGameObject.h"

#include "tarvon/area/CGameArea.h"

#include <cstring>

void InitFlagBytes(uint8_t* flags)
{
    std::memset(flags, 1, 8);
}

CGameObject::~CGameObject()
{
    // Virtual calls do not reach a derived class from here, so the base's leaving is called
    // directly.
    LeaveArea();
}

void CGameObject::AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType)
{
    if (m_area || m_drawListPosition)
        return;
    m_position = point;
    DrawOrderRenew();
    m_height = height;
    m_area = area;
    m_drawListType = listType;
    if (area)
        area->AddObject(m_id, listType);
}

void CGameObject::RemoveFromArea()
{
    LeaveArea();
}

int32_t CGameObject::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    (void)elapsedTicks;
    // Dispatches virtually: where an override deletes the object, as CGameTemporal's can, no
    // member may be touched afterwards.
    RemoveFromArea();
    return 0;
}

bool CGameObject::ShouldAIUpdate(int32_t active, uint32_t frame) const
{
    // With mask 1, id 6 updates on even frames and id 7 on odd ones.
    return active != 0 && ((uint32_t(m_id) ^ frame) & m_updateMask) == 0;
}

// The base's leaving, also run by the destructor whatever the class.
void CGameObject::LeaveArea()
{
    if (!m_area)
        return;
    if (m_drawListPosition) {
        m_area->RemoveObject(m_drawListPosition, m_drawListType, m_id);
        m_drawListPosition = nullptr;
    } else {
        // Still queued: a later sort would list an object that has left.
        m_area->DropPendingAdd(m_id, m_drawListType);
    }
    m_area = nullptr;
    m_position = CPoint(-1, -1);
    DrawOrderRenew();
    m_height = 0;
}
