#pragma once
// Messages on the items of creatures, run on the machine that controls the
// creature: giving, removing, replacing, transforming and spending items,
// takes of a creature's items and making a creature global. Items travel as
// an item block: name length, name, three usage counts, expiry, flags
// (CMessageItemsWire.cpp).

#include "pellix/base/CResRef.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CItem;

class CMessageAddItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 2;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAddItem() = default;
    CMessageAddItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageAddItem(const CItem& item, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A familiar's item reaches the leader too. The item goes into the first
    // empty pack slot or onto a stack of its kind that stays below the
    // maximum; with no room it displaces a pack item to the ground.
    void Run() override;

    CItemFileRecord m_item{};
};

class CMessageRemoveItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 34;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageRemoveItem() = default;
    CMessageRemoveItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageRemoveItem(int16_t slot, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_slot(slot)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Takes the item out of the target creature's slot (unequipped, queued
    // for deletion); a slot outside 0 to 38 is ignored. A removed selected
    // weapon gives way to the best one left; a weapon slot's quick button
    // is emptied and the equipment posted (CMessageItems.cpp).
    void Run() override;

    int16_t m_slot = -1;
};

class CMessageReplaceItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 99;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageReplaceItem() = default;
    CMessageReplaceItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageReplaceItem(const CItem& item, const CResRef& oldName, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The old item's slot, else the bag that holds it, else the pack.
    void Run() override;

    CItemFileRecord m_item{};
    CResRef m_oldName;
};

class CMessageMakeGlobal : public CMessage {
public:
    static constexpr int32_t kSubtype = 126;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageMakeGlobal() = default;
    CMessageMakeGlobal(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature becomes global here without telling anyone again.
    void Run() override;
};

class CMessageTransformItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 130;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageTransformItem() = default;
    CMessageTransformItem(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageTransformItem(const CItem& item, const CResRef& oldName, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The reference, the old name and the new name, 8 bytes each; the
    // receiver's new item has counts 0, as its sender builds it.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A creature's item (slot or bag) or a container's item becomes the new
    // kind, keeping its counts and flags.
    void Run() override;

    CItemFileRecord m_item{};
    CResRef m_oldName;
};

class CMessageTakeCreatureItems : public CMessage {
public:
    static constexpr int32_t kSubtype = 143;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageTakeCreatureItems() = default;
    CMessageTakeCreatureItems(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageTakeCreatureItems(int32_t kind, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_kind(kind)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The victim's reference, the taker's reference (a local id means
    // nothing on another machine) and the kind.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A creature or container taker takes the victim's items of the kind.
    void Run() override;

    int32_t m_kind = 0;
};
