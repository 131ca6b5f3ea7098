#pragma once
// Sound messages: a creature speaks an entry of its sound set on every
// machine.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

// The target plays an entry (category) of its sound set. Its frame comes
// with the message catalogue; so far it runs here.
class CMessagePlaySound : public CMessage {
public:
    static constexpr int32_t kSubtype = 32;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessagePlaySound() = default;
    CMessagePlaySound(uint8_t category, int32_t showText, int32_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_category(category), m_showText(showText), m_flag(flag)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Run() override;

    uint8_t m_category = 0;
    int32_t m_showText = 0;
    int32_t m_flag = 0;
};
