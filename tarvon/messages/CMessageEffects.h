#pragma once
// Messages on effects and immunities. Each class carries its subtype, routing
// class and object reference; a class sends nothing and refuses every received
// frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageAddEffect : public CMessage {
public:
    static constexpr int32_t kSubtype = 1;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAddEffect() = default;
    CMessageAddEffect(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageFakeExpireCheck : public CMessage {
public:
    static constexpr int32_t kSubtype = 113;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageFakeExpireCheck() = default;
    CMessageFakeExpireCheck(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageWeaponImmumityUpdate : public CMessage {
public:
    static constexpr int32_t kSubtype = 114;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageWeaponImmumityUpdate() = default;
    CMessageWeaponImmumityUpdate(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageUpdateImmunities : public CMessage {
public:
    static constexpr int32_t kSubtype = 128;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateImmunities() = default;
    CMessageUpdateImmunities(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
