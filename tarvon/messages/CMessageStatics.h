#pragma once
// Messages about a creature's place in its area's fog of war.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

// The target enters (1) or leaves (0) its area's visibility map as a viewer.
class CMessageVisibilityMapMove : public CMessage {
public:
    static constexpr int32_t kSubtype = 66;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageVisibilityMapMove() = default;
    CMessageVisibilityMapMove(uint8_t add, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_add(add)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Run() override;

    uint8_t m_add = 0;
};
