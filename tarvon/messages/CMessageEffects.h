#pragma once
// Messages that hand effects to creatures.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

class CGameEffect;

// An effect (owned) for the target, added on the machine that controls it.
class CMessageAddEffect : public CMessage {
public:
    static constexpr int32_t kSubtype = 1;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAddEffect() = default;
    CMessageAddEffect(CGameEffect* effect, uint8_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_pEffect(effect), m_flag(flag)
    {
    }
    ~CMessageAddEffect() override;
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Run() override;

    CGameEffect* m_pEffect = nullptr;
    uint8_t m_flag = 0;
};
