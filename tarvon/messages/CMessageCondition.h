#pragma once
// Messages on a creature's condition: death, petrification, reaction, morale.
// Each payload starts with the creature's reference; a receiver that does not
// know the creature drops the message (the morale reset runs without one).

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
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature keeps its happiness before this one and notes the change.
    void Run() override;

    int16_t m_happiness = 0;
};

class CMessageSpriteDeath : public CMessage {
public:
    static constexpr int32_t kSubtype = 54;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSpriteDeath() = default;
    CMessageSpriteDeath(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSpriteDeath(int32_t kind, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_kind(kind)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The same death as on the controlling machine, applied once by a
    // death effect that never joins a list.
    void Run() override;
    // The kind of death (the death effect's param2).
    int32_t m_kind = 0;
};

class CMessageSpritePetrify : public CMessage {
public:
    static constexpr int32_t kSubtype = 56;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSpritePetrify() = default;
    CMessageSpritePetrify(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSpritePetrify(uint8_t petrify, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_bPetrify(petrify)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Petrification or its cure, applied once by an effect that never joins
    // a list.
    void Run() override;
    // 1 turned to stone, any other value back to flesh.
    uint8_t m_bPetrify = 0;
};

// A creature's base reaction: the value travels in 32 bits, the creature
// keeps its low byte.
class CMessageUpdateReaction : public CMessage {
public:
    static constexpr int32_t kSubtype = 64;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateReaction() = default;
    CMessageUpdateReaction(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageUpdateReaction(int32_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_value = 0;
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
    CMessageResetMorale(int32_t failure, int32_t level, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_failure(failure), m_level(level)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // An unknown creature travels as (0, -1) and the message still runs.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Sets the morale failure, level and breaking point of a creature (any
    // other object is left alone); a failure breaks its morale into panic,
    // no failure restores it and ends every panic and its portrait icon.
    void Run() override;

    // Non-zero: morale has failed; its low byte is the breaking point.
    int32_t m_failure = 0;
    // Clamped to 1..5 where it runs.
    int32_t m_level = 0;
};
