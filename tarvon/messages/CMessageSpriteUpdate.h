#pragma once
// Messages that carry a creature's state and equipment to the other
// machines. So far the creature they are about; the state record comes with
// the creature messages.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageSpriteUpdate : public CMessage {
public:
    static constexpr int32_t kSubtype = 57;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSpriteUpdate() = default;
    CMessageSpriteUpdate(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Caller and target are both the creature.
    explicit CMessageSpriteUpdate(int32_t creatureId) : CMessage(creatureId, creatureId) {}
    int32_t GetSubtype() const override { return kSubtype; }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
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
