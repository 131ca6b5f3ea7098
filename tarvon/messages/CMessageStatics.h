/*
 * Declares messages that each hold a small payload and the act it orders on a machine. A full
 * constructor fills the payload and Marshal turns it into bytes; on the other end Unmarshal fills
 * the same fields from a frame, and Run then acts on those fields. Run therefore has to come after
 * one of the two, or it works with the defaults. The classes share one major type, so the subtype
 * alone tells them apart and must stay unique among them.
 */
#pragma once
// Messages on spawn points, statics and the visibility map. A class with an
// object reference sends nothing when its target is not registered and drops
// a frame whose reference is unknown here (CMessageAreaSightWire.cpp).

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

// The whole order is one byte about the target object; it stays 0 unless the three-argument
// constructor or Unmarshal sets it.
class CMessageVisibilityMapMove : public CMessage {
public:
    static constexpr int32_t kSubtype = 66;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageVisibilityMapMove() = default;
    CMessageVisibilityMapMove(uint8_t add, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_add(add)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint8_t m_add = 0;
};

class CMessageSpawnPtActivate : public CMessage {
public:
    static constexpr int32_t kSubtype = 75;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSpawnPtActivate() = default;
    // This form leaves m_active at 0, which is an order to disable. As the ids are plain integers,
    // leaving out the first argument of the longer form still compiles: (1, target) makes 1 the
    // caller and disables the target instead of enabling it.
    CMessageSpawnPtActivate(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSpawnPtActivate(uint8_t active, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_active(active)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Enables (non-zero) or disables the target spawn point.
    void Run() override;

    uint8_t m_active = 0;
};

class CMessageSpawnPtSpawn : public CMessage {
public:
    static constexpr int32_t kSubtype = 76;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSpawnPtSpawn() = default;
    CMessageSpawnPtSpawn(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSpawnPtSpawn(const CPoint& point, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_point(point)
    {
    }
    // The one class here with this route. Setting a flag twice leaves the same state, but a spawn
    // carried out twice is two spawns, so take care before widening it to the route the
    // neighbouring orders use.
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A script-ordered spawn of the target point toward the message's
    // point, scaled to the whole party.
    void Run() override;

    // Has no initial value of its own, so the two shorter constructors leave it as CPoint's
    // default constructor makes it.
    CPoint m_point;
};

class CMessageStaticStart : public CMessage {
public:
    static constexpr int32_t kSubtype = 77;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStaticStart() = default;
    // Without a flag the message means start, unlike the spawn point order above, whose short form
    // means off.
    CMessageStaticStart(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageStaticStart(bool bStart, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_bStart(bStart)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Starts or stops the static animation's advance (CMessageStatics.cpp).
    void Run() override;

    // Run hands the inverse to SetStopped: true becomes SetStopped(false), which lets the
    // animation advance, and false becomes SetStopped(true).
    bool m_bStart = true;
};

class CMessageAddClairvoyance : public CMessage {
public:
    static constexpr int32_t kSubtype = 110;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAddClairvoyance() = default;
    CMessageAddClairvoyance(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The ids come first here and the payload after them; the other full constructors in this
    // header take the payload first.
    CMessageAddClairvoyance(int32_t nCallerId, int32_t nTargetId, const CPoint& point, int32_t duration)
        : CMessage(nCallerId, nTargetId), m_point(point), m_duration(duration)
    {
    }
    // Addressed to the others, not to all as most of the neighbours are, so the sender must not
    // rely on this message for its own viewpoint.
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The same viewpoint in the caster's area on this machine.
    void Run() override;

    CPoint m_point;
    int32_t m_duration = 0;
};

class CMessageExploreArea : public CMessage {
public:
    static constexpr int32_t kSubtype = 111;
    // The area is found by its name, so no object has to be registered on the receiver for the
    // frame to be accepted.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageExploreArea() = default;
    CMessageExploreArea(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The area of that name is to be explored on every machine.
    CMessageExploreArea(const CString& area, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_areaName(area)
    {
    }
    CString m_areaName;
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The name's length (at most 8) and its characters.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Every cell of the named area's explore map, when it is loaded here.
    void Run() override;
};

class CMessageStaticSequence : public CMessage {
public:
    static constexpr int32_t kSubtype = 124;
    // A known object is not enough for this order: Run also checks that it is a static before it
    // sets the sequence.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStaticSequence() = default;
    // Leaves the sequence at 0, and Run passes that on like any other number; it does not mean
    // "keep the present sequence".
    CMessageStaticSequence(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageStaticSequence(uint16_t sequence, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_sequence(sequence)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A new sequence for the static animation.
    void Run() override;

    // Sixteen unsigned bits: a larger number given to the constructor wraps without an error, so
    // 65537 would select sequence 1.
    uint16_t m_sequence = 0;
};

class CMessageStaticPalette : public CMessage {
public:
    static constexpr int32_t kSubtype = 125;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStaticPalette() = default;
    CMessageStaticPalette(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageStaticPalette(const CResRef& palette, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_palette(palette)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Sets the static animation's palette bitmap; an empty name clears it.
    void Run() override;

    // Run passes the name on untested, so an empty one is not skipped but takes effect as the
    // order to clear.
    CResRef m_palette;
};
