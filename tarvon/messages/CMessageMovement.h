#pragma once
// Messages that move creatures between areas.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

// A kept creature (the caller) is to move to an area at a point; the move
// itself comes with the creature's travel.
class CMessageMoveGlobal : public CMessage {
public:
    static constexpr int32_t kSubtype = 72;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageMoveGlobal() = default;
    CMessageMoveGlobal(const CString& area, const CPoint& point, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_point(point)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }

    CString m_area;
    CPoint m_point{0, 0};
};
