#pragma once
// Messages on stores. Each class carries its subtype, routing class and object
// reference; a class sends nothing and refuses every received frame until its
// payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageEnterStoreMode : public CMessage {
public:
    static constexpr int32_t kSubtype = 23;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageEnterStoreMode() = default;
    CMessageEnterStoreMode(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageExitStoreMode : public CMessage {
public:
    static constexpr int32_t kSubtype = 25;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageExitStoreMode() = default;
    CMessageExitStoreMode(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStoreAddItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 78;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreAddItem() = default;
    CMessageStoreAddItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStoreRemoveItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 79;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreRemoveItem() = default;
    CMessageStoreRemoveItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStoreRelease : public CMessage {
public:
    static constexpr int32_t kSubtype = 96;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreRelease() = default;
    CMessageStoreRelease(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetInStore : public CMessage {
public:
    static constexpr int32_t kSubtype = 98;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetInStore() = default;
    CMessageSetInStore(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStoreDemand : public CMessage {
public:
    static constexpr int32_t kSubtype = 116;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreDemand() = default;
    CMessageStoreDemand(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStoreReplaceItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 131;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStoreReplaceItem() = default;
    CMessageStoreReplaceItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageChangeStoreMarkup : public CMessage {
public:
    static constexpr int32_t kSubtype = 134;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageChangeStoreMarkup() = default;
    CMessageChangeStoreMarkup(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
