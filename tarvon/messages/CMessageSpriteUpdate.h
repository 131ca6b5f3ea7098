#pragma once
// A creature's full state for the other machines. So far the creature it is
// about; the state record comes with the creature messages.

#include "tarvon/messages/CMessage.h"

// The target's equipment changed: the other machines show it again.
class CMessageSpriteEquipment : public CMessage {
public:
    static constexpr int32_t kSubtype = 55;
    CMessageSpriteEquipment(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSpriteUpdate : public CMessage {
public:
    static constexpr int32_t kSubtype = 57;
    // Caller and target are both the creature.
    explicit CMessageSpriteUpdate(int32_t creatureId) : CMessage(creatureId, creatureId) {}
    int32_t GetSubtype() const override { return kSubtype; }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
};
