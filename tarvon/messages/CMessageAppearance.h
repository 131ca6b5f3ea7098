/*
 * Declares messages that carry changes of a creature's look or familiar standing from one machine
 * to another. A sender builds a message with its values and Marshal turns them into a payload; on
 * the receiving side Unmarshal fills a message from the frame, and Run then applies it. The
 * routing class selects which machines are addressed, while major type and subtype identify the
 * kind of message. Payload fields have no tags, so each Marshal and Unmarshal pair must agree on
 * order and width. Values are held in the message itself, which lets it outlive the data it was
 * built from.
 */
#pragma once
// Messages on colours, portraits and familiars. The creature's messages begin
// with its reference: the colour messages are dropped where the creature is
// unknown, the portrait and familiar messages run without it.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/actions/CColorLists.h"
#include "tarvon/messages/CMessageFrame.h"

// A forward declaration is enough, as only a pointer to the creature appears here; code that
// reaches into it includes the full class.
class CGameSprite;

// Carries all seven colours at once, so changing a single colour still means supplying the other
// six.
class CMessageColorChange : public CMessage {
public:
    // Part of the message's identity on the wire together with the major type, so it must be the
    // same on every machine and differ from the other subtypes of that major type.
    static constexpr int32_t kSubtype = 9;
    // Unmarshal hands this to ReadObjectReference, so it decides whether a frame naming an unknown
    // creature is accepted at all.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorChange() = default;
    // Leaves the colours at zero and the apply flag at 1. Running such a message before Unmarshal
    // or the caller has filled it would set all seven colours to 0.
    CMessageColorChange(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The array parameter is really a pointer and its 7 is not checked, so the caller must supply
    // at least seven readable bytes.
    CMessageColorChange(const uint8_t colors[7], uint8_t apply, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_apply(apply)
    {
        for (int i = 0; i < 7; ++i)
            m_colors[i] = colors[i];
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Stores the seven colours in the creature's base statistics and, with
    // the apply flag, gives them to its animation.
    void Run() override;

    uint8_t m_colors[7] = {};
    uint8_t m_apply = 1;
};

// Has no fields beyond the target, because each receiver takes the colours from its own copy of
// the creature's statistics. Those must already match the sender's for the result to look alike.
class CMessageColorReset : public CMessage {
public:
    static constexpr int32_t kSubtype = 10;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageColorReset() = default;
    CMessageColorReset(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Gives the animation the stored colours again and ends its colour
    // effects.
    void Run() override;
};

// Unlike the reset, this brings the colour lists along, so the receiver does not depend on its own
// copy of them.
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

    // Both lists are held by value, so the message stays valid if the creature changes or goes
    // away before it is marshalled. This is also why the header needs the full list types.
    CColorRanges m_colorRanges;
    CColorEffects m_colorEffects;
};

// One message serves both directions, chosen by m_add. The reference is optional, so Run itself
// must cope with a creature that is not found.
class CMessageFamiliarAdd : public CMessage {
public:
    static constexpr int32_t kSubtype = 80;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageFamiliarAdd() = default;
    // Leaves m_add at 1, so a message built this way adds a familiar unless the field is changed.
    CMessageFamiliarAdd(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageFamiliarAdd(uint8_t add, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_add(add)
    {
    }
    // Addressed to all machines, since the change of type and list is made in Run and not by the
    // sender beforehand.
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A global creature becomes a familiar (EA 3) or stops being one (EA
    // 128): its whole AI type is replaced and the game's list follows.
    void Run() override;

    uint8_t m_add = 1;
};

// Names what to remove by resource name, alignment and rank in place of an object reference, so it
// does not depend on the receiver knowing an object.
class CMessageFamiliarRemoveResRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 81;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    // Eight bytes of name, one of alignment and one of rank: 8 + 1 + 1 = 10.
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

// Shares its payload layout with the large portrait message, so only the subtype tells the two
// apart on the wire.
class CMessageSetPortraitSmall : public CMessage {
public:
    static constexpr int32_t kSubtype = 117;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetPortraitSmall() = default;
    CMessageSetPortraitSmall(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetPortraitSmall(const CResRef& portrait, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_portrait(portrait)
    {
    }
    // The large portrait message uses ROUTE_CONTROLLED_OTHERS instead, so code that sends both
    // should not assume that they follow one route.
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's small portrait in its base statistics.
    void Run() override;

    // An empty name is a valid value and travels as length 0.
    CResRef m_portrait;
};

// Works as the small portrait message does, but fills the separate large portrait field, so
// changing both portraits takes two messages.
class CMessageSetPortraitLarge : public CMessage {
public:
    static constexpr int32_t kSubtype = 118;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetPortraitLarge() = default;
    CMessageSetPortraitLarge(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetPortraitLarge(const CResRef& portrait, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_portrait(portrait)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's large portrait in its base statistics.
    void Run() override;

    CResRef m_portrait;
};

// Concerns the game as a whole and no single creature, so it has no reference and Run ignores the
// target id.
class CMessageSetFamiliarSummoner : public CMessage {
public:
    static constexpr int32_t kSubtype = 138;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetFamiliarSummoner() = default;
    CMessageSetFamiliarSummoner(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetFamiliarSummoner(int32_t clear, int32_t summonerId, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_clear(clear), m_summonerId(summonerId)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Clear 0 records the summoner; any other value forgets it.
    void Run() override;

    // The sense is inverted: 0 means set. With both defaults untouched, Run would record a
    // summoner with id 0 and not forget the present one.
    int32_t m_clear = 0;
    // Ignored by Run when m_clear is not 0, though it is still sent, so the payload keeps the same
    // two-word layout in both cases.
    int32_t m_summonerId = 0;
};
