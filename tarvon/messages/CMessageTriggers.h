#pragma once
// Messages on the pending triggers, the AI state, the records of other
// objects and the walking target of a scripted object, and on the machine
// state of a player (whether a dialog occupies that player's machine).

#include "pellix/base/CRect.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/script/CAIObjectType.h"

class CSearchRequest;

class CMessageClearTriggers : public CMessage {
public:
    static constexpr int32_t kSubtype = 8;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageClearTriggers() = default;
    CMessageClearTriggers(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The pending triggers are handed to the trigger step, then deleted.
    void Run() override;
};

// How often a creature's AI runs: the object's AI update mask.
class CMessageSetAISpeed : public CMessage {
public:
    static constexpr int32_t kSubtype = 38;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetAISpeed() = default;
    CMessageSetAISpeed(uint8_t mask, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_updateMask(mask)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint8_t m_updateMask = 1;
};

// The controlling machine's record of who last attacked the creature:
// record 0 of its first set.
class CMessageSetLastAttacker : public CMessage {
public:
    static constexpr int32_t kSubtype = 46;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetLastAttacker() = default;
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

// One of the object's records of other objects, named by the trigger id
// that fills it (CGameAIBase::LastObjectIndexOfKind), written into both
// sets: the records and their copies as last sent.
class CMessageSetLastObject : public CMessage {
public:
    static constexpr int32_t kSubtype = 47;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetLastObject() = default;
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
    // The trigger id (16 bits on the wire).
    int32_t m_kind = 0;
};

// Where a creature is to walk: a path-search request, or else a point to
// walk to.
class CMessageSetTarget : public CMessage {
public:
    static constexpr int32_t kSubtype = 51;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetTarget() = default;
    // Takes the request over (null for a walk to the point).
    CMessageSetTarget(const CPoint& point, CSearchRequest* request, uint8_t pathFlag, int32_t nCallerId,
                      int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_point(point), m_pRequest(request), m_bPathFlag(pathFlag)
    {
    }
    ~CMessageSetTarget() override;
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Hands the request to the creature, which owns it from then on.
    void Run() override;

    CPoint m_point{0, 0};
    CSearchRequest* m_pRequest = nullptr;
    uint8_t m_bPathFlag = 0;
};

// A player's machine state (-1, or 1282 while its machine leads a
// dialog): the slot is the one of the player controlling the target.
class CMessageUpdateMachineState : public CMessage {
public:
    static constexpr int32_t kSubtype = 95;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateMachineState() = default;
    CMessageUpdateMachineState(int32_t state, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_state(state)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_state = -1;
};

// Switches a scripted object's script evaluation off (non-zero) on the
// other machines; only the value's low byte travels.
class CMessageDisableAI : public CMessage {
public:
    static constexpr int32_t kSubtype = 141;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageDisableAI() = default;
    CMessageDisableAI(int32_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_value = 0;
};

// The walking target after the target reference: the path flag, the
// request flag, then the point or the request, which is new and the
// caller's when one is read. False, with nothing to delete, for a cut or
// damaged record, or a request over an area not loaded here.
bool ReadWalkingTarget(CMessageFrameReader& reader, uint8_t& pathFlag, CPoint& point, CSearchRequest*& request);
