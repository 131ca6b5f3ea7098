#pragma once
// Messages of game-wide state that every machine shows at the same moment.
// So far the party's gold and reputation.

#include "tarvon/messages/CMessage.h"

// Adds to the party's gold (relative 1) or sets it; in an arena game each
// machine keeps its own gold, so the message stays where it was posted.
class CMessagePartyGold : public CMessage {
public:
    static constexpr int32_t kSubtype = 31;
    static constexpr uint32_t kPayloadSize = 6;
    CMessagePartyGold() = default;
    CMessagePartyGold(int32_t amount, uint8_t relative, uint8_t feedback, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_amount(amount), m_relative(relative), m_feedback(feedback)
    {
    }
    int32_t GetRoutingClass() const override;
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_amount = 0;
    uint8_t m_relative = 0;
    uint8_t m_feedback = 0;
};

// The other machines apply a reputation change without announcing it again.
class CMessageReputationChange : public CMessage {
public:
    static constexpr int32_t kSubtype = 36;
    static constexpr uint32_t kPayloadSize = 2;
    CMessageReputationChange() = default;
    CMessageReputationChange(int16_t change, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_change(change)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;
    // Set while a received change runs: the change is not announced again.
    static bool IsRunning() { return s_bRunning; }

    int16_t m_change = 0;

private:
    static bool s_bRunning;
};
