#pragma once
// Messages about what creatures are: the familiar pool.

#include "pellix/base/CResRef.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

// The other machines take a familiar that was handed out off their pools.
class CMessageFamiliarRemoveResRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 81;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    static constexpr uint32_t kPayloadSize = 10;
    CMessageFamiliarRemoveResRef() = default;
    CMessageFamiliarRemoveResRef(const CResRef& name, uint8_t alignment, uint8_t rank, int32_t nCallerId,
                                 int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_name(name), m_alignment(alignment), m_rank(rank)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_name;
    uint8_t m_alignment = 0;
    uint8_t m_rank = 0;
};
