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
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
