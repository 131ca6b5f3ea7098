#pragma once
// Messages about a creature's condition: its happiness.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

// A party member's happiness, on the machine that controls it.
class CMessageSetHappiness : public CMessage {
public:
    static constexpr int32_t kSubtype = 44;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetHappiness() = default;
    CMessageSetHappiness(int16_t happiness, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_happiness(happiness)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Run() override;

    int16_t m_happiness = 0;
};
