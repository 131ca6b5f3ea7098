#pragma once
// Messages that carry a creature's state and equipment to the other
// machines.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"
#include "tarvon/creature/CSpriteSnapshotValues.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CGameArea;
class CGameSprite;
class CItem;
class CVasGame;

// A creature's snapshot from the machine that controls it. Marshal sends
// only the groups that changed since the snapshot last sent for the
// creature (kept in the creature), and nothing when none did; Run brings
// the other machines' copy to the snapshot. The values it compares lie in
// CSpriteSnapshotValues, the layout of the creature's last-sent copy.
class CMessageSpriteUpdate : public CMessage, public CSpriteSnapshotValues {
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
        kGroupsAll = 0xFFFF,
    };
    CMessageSpriteUpdate() { m_position = CPoint(-1, -1); }
    // With a creature, every value is taken from it.
    CMessageSpriteUpdate(CGameSprite* creature, int32_t nCallerId, int32_t nTargetId);
    // Caller and target are both the creature, taken from the registry.
    explicit CMessageSpriteUpdate(int32_t creatureId);
    ~CMessageSpriteUpdate() override;
    int32_t GetSubtype() const override { return kSubtype; }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The groups after the reference: flags, present groups and the two
    // trailing values; false (one refusal noted) for a damaged payload.
    bool ReadGroups(CMessageFrameReader& reader);
    void Run() override;
    // For "NO_AREA" or the named area, without regard to case.
    bool IsForArea(const CString& area) const;
    // The step per tick, in 1/1024 pixel, from a point toward a waypoint at
    // a move scale.
    static CPoint StepToward(const CPoint& from, const CPoint& waypoint, uint8_t moveScale);

    int32_t* m_pPath = nullptr;
    int16_t m_nPathNodes = 0;
    int16_t m_nPathIndex = 0;
    CString m_area;
    int32_t* m_pIcons = nullptr;
    int16_t m_nIcons = 0;
    int16_t m_stat60 = 0;
    uint8_t m_stat175 = 0;
    uint16_t m_groups = 0;

private:
    bool m_bTakenFromCreature = false;
    void TakeFrom(CGameSprite& creature);
    void CompleteFrom(CGameSprite& creature);
    uint16_t CompareWithLastSent(CGameSprite& creature) const;
    void ApplyPath(CGameSprite& creature);
    void ApplyValues(CGameSprite& creature);
    void EnterArea(CVasGame& game, CGameSprite& creature, CGameArea& area);
};

// A creature's 39 item slots and its weapon selection. Built from a
// creature it points at the creature's own items; received, it holds new
// items that Run places or queues for deletion. It never deletes an item.
class CMessageSpriteEquipment : public CMessage {
public:
    static constexpr int32_t kSubtype = 55;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    static constexpr int kSlots = 39;
    CMessageSpriteEquipment() = default;
    CMessageSpriteEquipment(CGameSprite* creature, int32_t nCallerId, int32_t nTargetId);
    // The creature of the target id, from the registry.
    CMessageSpriteEquipment(int32_t nCallerId, int32_t nTargetId);
    ~CMessageSpriteEquipment() override;
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The payload after the reference; items are made only once every
    // entry was found whole.
    bool ReadEntries(CMessageFrameReader& reader);
    void Run() override;

    CItem* m_items[kSlots] = {};
    uint8_t m_selectedSlot = 0;
    int16_t m_selectedAbility = 0;
    // Set for a received message until Run consumed its items: a message
    // refused or never run deletes what it made.
    bool m_bOwnsItems = false;
};
