#pragma once
// Messages on colours, portraits and familiars. Each class carries its subtype,
// routing class and object reference; a class sends nothing and refuses every
// received frame until its payload is built.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/actions/CColorLists.h"
#include "tarvon/messages/CMessageFrame.h"

class CGameSprite;

class CMessageColorChange : public CMessage {
public:
    static constexpr int32_t kSubtype = 9;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorChange() = default;
    CMessageColorChange(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageColorReset : public CMessage {
public:
    static constexpr int32_t kSubtype = 10;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorReset() = default;
    CMessageColorReset(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageColorUpdate : public CMessage {
public:
    static constexpr int32_t kSubtype = 11;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorUpdate() = default;
    // Carries copies of the colour lists of the creature's current
    // statistics; without a creature both lists are empty.
    CMessageColorUpdate(const CGameSprite* creature, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Gives the target creature's animation its own colours, then the
    // ranges, then the colour effects.
    void Run() override;

    CColorRanges m_colorRanges;
    CColorEffects m_colorEffects;
};

class CMessageFamiliarAdd : public CMessage {
public:
    static constexpr int32_t kSubtype = 80;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageFamiliarAdd() = default;
    CMessageFamiliarAdd(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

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

class CMessageSetPortraitSmall : public CMessage {
public:
    static constexpr int32_t kSubtype = 117;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetPortraitSmall() = default;
    CMessageSetPortraitSmall(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetPortraitLarge : public CMessage {
public:
    static constexpr int32_t kSubtype = 118;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetPortraitLarge() = default;
    CMessageSetPortraitLarge(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetFamiliarSummoner : public CMessage {
public:
    static constexpr int32_t kSubtype = 138;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetFamiliarSummoner() = default;
    CMessageSetFamiliarSummoner(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
