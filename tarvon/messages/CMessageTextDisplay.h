#pragma once
// Messages that show texts over objects and in the message box. Each class
// carries its subtype, routing class and object reference; a class sends
// nothing and refuses every received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageDisplayText : public CMessage {
public:
    static constexpr int32_t kSubtype = 16;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDisplayText() = default;
    CMessageDisplayText(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageVerbalConstant : public CMessage {
public:
    static constexpr int32_t kSubtype = 65;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageVerbalConstant() = default;
    CMessageVerbalConstant(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageDisplayTextRefPoint : public CMessage {
public:
    static constexpr int32_t kSubtype = 135;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDisplayTextRefPoint() = default;
    CMessageDisplayTextRefPoint(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
