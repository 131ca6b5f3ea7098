#pragma once
// Messages that carry a creature's state and equipment to the other
// machines.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageSpriteUpdate : public CMessage {
public:
    static constexpr int32_t kSubtype = 57;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    // Groups of the payload, in wire order after the reference and the flags.
    enum : uint16_t {
        kGroupPath = 0x0001,
        kGroupPosition = 0x0002,
        kGroupStateFlags = 0x0004,
        kGroupHitPoints = 0x0008,
        kGroupArmour = 0x0010,
        kGroupIcons = 0x0020,
        kGroupAllegiance = 0x0040,
        kGroupMiscellany = 0x0080,
        kGroupSequence = 0x0100,
        kGroupFacing = 0x0200,
        kGroupArea = 0x0400,
        kGroupSpellStates = 0x0800,
    };
    CMessageSpriteUpdate() = default;
    CMessageSpriteUpdate(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Caller and target are both the creature.
    explicit CMessageSpriteUpdate(int32_t creatureId) : CMessage(creatureId, creatureId) {}
    int32_t GetSubtype() const override { return kSubtype; }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    // So far the snapshot is where the creature stands: its area (or
    // "NO_AREA"), position and facing, sent whole every time. The reader
    // takes every group of the format and skips what it does not apply.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // On the other machines: the creature leaves every area, enters the
    // named loaded area at the open cell nearest the position, or jumps to
    // the position in its area; then it faces as sent.
    void Run() override;
    // For "NO_AREA" or the named area, without regard to case.
    bool IsForArea(const CString& area) const;

    uint16_t m_groups = 0;
    CString m_area;
    CPoint m_position{-1, -1};
    int16_t m_facing = 0;
};

class CMessageSpriteEquipment : public CMessage {
public:
    static constexpr int32_t kSubtype = 55;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSpriteEquipment() = default;
    CMessageSpriteEquipment(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
