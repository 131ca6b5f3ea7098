#pragma once
// Messages on doors, triggers and containers. Each class carries its subtype,
// routing class and object reference; a class sends nothing and refuses every
// received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageTriggerStatus : public CMessage {
public:
    static constexpr int32_t kSubtype = 62;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageTriggerStatus() = default;
    CMessageTriggerStatus(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // A region's flags and trap state, announced on detection, disarming
    // and deactivation.
    CMessageTriggerStatus(uint32_t flags, int16_t detected, int16_t trapped, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_flags(flags), m_detected(detected), m_trapped(trapped)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Reference, flags, trapped, trap detected (16 bytes).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Stores the three values in the region.
    void Run() override;

    uint32_t m_flags = 0;
    int16_t m_detected = 0;
    int16_t m_trapped = 0;
};
