#pragma once
// Messages on the triggers, targets and AI state of an object. Each class
// carries its subtype, routing class and object reference; a class sends
// nothing and refuses every received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/script/CAIObjectType.h"

class CMessageClearTriggers : public CMessage {
public:
    static constexpr int32_t kSubtype = 8;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageClearTriggers() = default;
    CMessageClearTriggers(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetAISpeed : public CMessage {
public:
    static constexpr int32_t kSubtype = 38;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetAISpeed() = default;
    CMessageSetAISpeed(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

// The controlling machine's record of who last attacked the object.
class CMessageSetLastAttacker : public CMessage {
public:
    static constexpr int32_t kSubtype = 46;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetLastAttacker() = default;
    CMessageSetLastAttacker(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetLastAttacker(const CAIObjectType& attacker, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_attacker(attacker)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CAIObjectType m_attacker;
};

// One of the object's records, named by its kind (a trigger id, or 0x401C
// for the object last seen); a kind naming no record is refused.
class CMessageSetLastObject : public CMessage {
public:
    static constexpr int32_t kSubtype = 47;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetLastObject() = default;
    CMessageSetLastObject(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetLastObject(const CAIObjectType& object, int32_t kind, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_object(object), m_kind(kind)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CAIObjectType m_object;
    int32_t m_kind = 0;
};

class CMessageSetTarget : public CMessage {
public:
    static constexpr int32_t kSubtype = 51;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetTarget() = default;
    CMessageSetTarget(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageUpdateMachineState : public CMessage {
public:
    static constexpr int32_t kSubtype = 95;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateMachineState() = default;
    CMessageUpdateMachineState(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageDisableAI : public CMessage {
public:
    static constexpr int32_t kSubtype = 141;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageDisableAI() = default;
    CMessageDisableAI(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
