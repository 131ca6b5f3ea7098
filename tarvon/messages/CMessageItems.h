#pragma once
// Messages on the items of creatures. Each class carries its subtype, routing
// class and object reference; a class sends nothing and refuses every received
// frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageAddItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 2;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAddItem() = default;
    CMessageAddItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageRemoveItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 34;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageRemoveItem() = default;
    CMessageRemoveItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageRemoveItem(int16_t slot, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_slot(slot)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Takes the item out of the target creature's slot (unequipped, queued
    // for deletion); a slot outside 0 to 38 is ignored. A removed selected
    // weapon leaves the fist selected; a weapon slot's quick button is
    // emptied (CMessageItems.cpp).
    void Run() override;

    int16_t m_slot = -1;
};

class CMessageReplaceItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 99;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageReplaceItem() = default;
    CMessageReplaceItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageMakeGlobal : public CMessage {
public:
    static constexpr int32_t kSubtype = 126;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageMakeGlobal() = default;
    CMessageMakeGlobal(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageTransformItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 130;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageTransformItem() = default;
    CMessageTransformItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageTakeCreatureItems : public CMessage {
public:
    static constexpr int32_t kSubtype = 143;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageTakeCreatureItems() = default;
    CMessageTakeCreatureItems(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
