#pragma once
// Messages on a creature's condition: death, petrification, reaction, morale.
// Each class carries its subtype, routing class and object reference; a class
// sends nothing and refuses every received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageSetHappiness : public CMessage {
public:
    static constexpr int32_t kSubtype = 44;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetHappiness() = default;
    CMessageSetHappiness(int16_t happiness, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_happiness(happiness)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Run() override;

    int16_t m_happiness = 0;
};

class CMessageSpriteDeath : public CMessage {
public:
    static constexpr int32_t kSubtype = 54;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSpriteDeath() = default;
    CMessageSpriteDeath(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The kind of death (the death effect's param2).
    int32_t m_kind = 0;
};

class CMessageSpritePetrify : public CMessage {
public:
    static constexpr int32_t kSubtype = 56;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSpritePetrify() = default;
    CMessageSpritePetrify(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // 1 turned to stone, 0 back to flesh.
    int32_t m_bPetrify = 0;
};

// A creature's base reaction.
class CMessageUpdateReaction : public CMessage {
public:
    static constexpr int32_t kSubtype = 64;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateReaction() = default;
    CMessageUpdateReaction(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageUpdateReaction(uint8_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint8_t m_value = 0;
};

class CMessageSetActiveImprisonment : public CMessage {
public:
    static constexpr int32_t kSubtype = 108;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetActiveImprisonment() = default;
    CMessageSetActiveImprisonment(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // 1 frees the creature, 0 imprisons it.
    CMessageSetActiveImprisonment(int32_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's imprisonment flag, taking it out of its area or back.
    void Run() override;

    int32_t m_value = 1;
};

class CMessageResetMorale : public CMessage {
public:
    static constexpr int32_t kSubtype = 137;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageResetMorale() = default;
    CMessageResetMorale(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
