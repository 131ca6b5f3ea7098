#pragma once
// Messages on movement, paths, sequences, animation, following, presence
// and the group-slot table. Each class carries its subtype, routing class
// and object reference.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageAnimationChange : public CMessage {
public:
    static constexpr int32_t kSubtype = 3;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAnimationChange() = default;
    CMessageAnimationChange(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageAnimationChange(uint16_t animationId, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_animationId(animationId)
    {
    }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature takes the new animation, its footprint and worn
    // appearance moved over from the old one.
    void Run() override;

    uint16_t m_animationId = 0;
};

class CMessageChangeDirection : public CMessage {
public:
    static constexpr int32_t kSubtype = 4;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageChangeDirection() = default;
    CMessageChangeDirection(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageChangeDirection(int16_t facing, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_facing(facing)
    {
    }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature turns toward the facing.
    void Run() override;

    int16_t m_facing = 0;
};

class CMessageClearGroupSlot : public CMessage {
public:
    static constexpr int32_t kSubtype = 7;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageClearGroupSlot() = default;
    CMessageClearGroupSlot(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageClearGroupSlot(int16_t slot, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_slot(slot)
    {
    }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Deletes what the game's group-slot table holds at the index; an
    // index outside the table changes nothing.
    void Run() override;

    int16_t m_slot = -1;
};

class CMessageDropPath : public CMessage {
public:
    static constexpr int32_t kSubtype = 20;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageDropPath() = default;
    CMessageDropPath(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A creature drops its path and pending search and stops walking.
    void Run() override;
};

class CMessageLeaveParty : public CMessage {
public:
    static constexpr int32_t kSubtype = 29;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageLeaveParty() = default;
    CMessageLeaveParty(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature leaves the party.
    void Run() override;
};

class CMessageSetActive : public CMessage {
public:
    static constexpr int32_t kSubtype = 37;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetActive() = default;
    CMessageSetActive(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetActive(int32_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A creature's active flag (its schedule looked at first), a static
    // animation's on bit (the low 16 bits count) or an ambient sound.
    void Run() override;

    int32_t m_value = 0;
};

class CMessageSetDirection : public CMessage {
public:
    static constexpr int32_t kSubtype = 41;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetDirection() = default;
    CMessageSetDirection(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetDirection(const CPoint& point, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_point(point)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The creature turns toward the point.
    void Run() override;

    CPoint m_point{-1, -1};
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
};

// A path for a creature to walk, applied on the machine that controls it:
// the cell it starts from, the nodes (cell codes), the index of the next
// node, the point it heads for and the name of the area it walks in.
class CMessageSetPath : public CMessage {
public:
    static constexpr int32_t kSubtype = 49;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetPath() = default;
    CMessageSetPath(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Copies the nodes (none, and index 0, for a count below 1); the area
    // is the target's, "NO_AREA" when it is in none.
    CMessageSetPath(int32_t startCell, const int32_t* pNodes, int16_t nNodes, int16_t nIndex,
                    const CPoint& destination, int32_t nCallerId, int32_t nTargetId);
    ~CMessageSetPath() override { delete[] m_pPath; }
    CMessageSetPath(const CMessageSetPath&) = delete;
    CMessageSetPath& operator=(const CMessageSetPath&) = delete;
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Hands the nodes to the creature when it stands in the message's area
    // at the start cell (in a session it is put there first).
    void Run() override;

    int32_t m_startCell = 0;
    int32_t* m_pPath = nullptr;
    int16_t m_nPathNodes = 0;
    int16_t m_nPathIndex = 0;
    CPoint m_destination{0, 0};
    CString m_area;
};

class CMessageSetSequence : public CMessage {
public:
    static constexpr int32_t kSubtype = 50;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetSequence() = default;
    CMessageSetSequence(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetSequence(uint8_t sequence, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_sequence(sequence)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The attack swing follows the weapon in hand; then the creature shows
    // the sequence.
    void Run() override;

    uint8_t m_sequence = 0;
};

class CMessageStartFollow : public CMessage {
public:
    static constexpr int32_t kSubtype = 58;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStartFollow() = default;
    CMessageStartFollow(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Sets the target creature's follow signal: the member ahead releases it.
    void Run() override;
};

class CMessageStopFollow : public CMessage {
public:
    static constexpr int32_t kSubtype = 61;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStopFollow() = default;
    CMessageStopFollow(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Clears the target creature's follow signal.
    void Run() override;
};

class CMessageMoveGlobal : public CMessage {
public:
    static constexpr int32_t kSubtype = 72;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageMoveGlobal() = default;
    CMessageMoveGlobal(const CString& area, const CPoint& point, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_point(point)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }

    CString m_area;
    CPoint m_point{0, 0};
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A global creature goes to the area and point at once; a familiar goes
    // where the party leader is.
    void Run() override;
};

class CMessageForcePosition : public CMessage {
public:
    static constexpr int32_t kSubtype = 127;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageForcePosition() = default;
    CMessageForcePosition(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageForcePosition(const CPoint& point, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_point(point)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }

    CPoint m_point{0, 0};
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature stops and stands exactly on the point.
    void Run() override;
};
