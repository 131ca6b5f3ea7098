#pragma once
// Messages about the party: a creature's voice, a viewer entering or
// leaving its area's fog of war, kept creatures moving to an area, and the
// familiar pool. The familiar message travels on its own; the others carry
// their fields and run here so far, their frames come with the message
// catalogue.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"

#include <cstdint>

// The target plays an entry (category) of its sound set.
class CMessagePlaySound : public CMessage {
public:
    static constexpr int32_t kSubtype = 32;
    CMessagePlaySound(uint8_t category, int32_t showText, int32_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_category(category), m_showText(showText), m_flag(flag)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Run() override;

    uint8_t m_category;
    int32_t m_showText;
    int32_t m_flag;
};

// The target enters (1) or leaves (0) its area's visibility map as a viewer.
class CMessageVisibilityMapMove : public CMessage {
public:
    static constexpr int32_t kSubtype = 66;
    CMessageVisibilityMapMove(uint8_t add, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_add(add)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Run() override;

    uint8_t m_add;
};

// A kept creature (the caller) is to move to an area at a point.
class CMessageMoveGlobal : public CMessage {
public:
    static constexpr int32_t kSubtype = 72;
    CMessageMoveGlobal(const CString& area, const CPoint& point, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_point(point)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }

    CString m_area;
    CPoint m_point;
};

// The other machines take a familiar that was handed out off their pools.
class CMessageFamiliarRemoveResRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 81;
    static constexpr uint32_t kPayloadSize = 10;
    CMessageFamiliarRemoveResRef() = default;
    CMessageFamiliarRemoveResRef(const CResRef& name, uint8_t alignment, uint8_t rank, int32_t nCallerId,
                                 int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_name(name), m_alignment(alignment), m_rank(rank)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_name;
    uint8_t m_alignment = 0;
    uint8_t m_rank = 0;
};
