#pragma once
// Messages on colours, portraits and familiars. Each class carries its subtype,
// routing class and object reference; a class sends nothing and refuses every
// received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageColorChange : public CMessage {
public:
    static constexpr int32_t kSubtype = 9;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorChange() = default;
    CMessageColorChange(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageColorReset : public CMessage {
public:
    static constexpr int32_t kSubtype = 10;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorReset() = default;
    CMessageColorReset(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageColorUpdate : public CMessage {
public:
    static constexpr int32_t kSubtype = 11;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorUpdate() = default;
    CMessageColorUpdate(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageFamiliarAdd : public CMessage {
public:
    static constexpr int32_t kSubtype = 80;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageFamiliarAdd() = default;
    CMessageFamiliarAdd(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageFamiliarRemoveResRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 81;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageFamiliarRemoveResRef() = default;
    CMessageFamiliarRemoveResRef(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetPortraitSmall : public CMessage {
public:
    static constexpr int32_t kSubtype = 117;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetPortraitSmall() = default;
    CMessageSetPortraitSmall(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetPortraitLarge : public CMessage {
public:
    static constexpr int32_t kSubtype = 118;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetPortraitLarge() = default;
    CMessageSetPortraitLarge(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetFamiliarSummoner : public CMessage {
public:
    static constexpr int32_t kSubtype = 138;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetFamiliarSummoner() = default;
    CMessageSetFamiliarSummoner(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
