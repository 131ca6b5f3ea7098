#pragma once
// Messages that doors and containers post when their state changes, and the
// feedback they give (sounds, texts, key use). So far their fields and what
// they do where they run; their wire forms come with the door, container
// and area-object messages.

#include "pellix/base/CResRef.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/script/CAITrigger.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CGameDoor;
class CItem;

// The door's open state, flags and trap state; run: CGameDoor::SetStatus.
class CMessageDoorStatus : public CMessage {
public:
    static constexpr int32_t kSubtype = 19;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageDoorStatus() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    explicit CMessageDoorStatus(const CGameDoor& door);
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return 67; }
    // Reference, open byte, flags, trapped, trap detected (17 bytes).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint32_t m_flags = 0;
    int32_t m_bOpen = 0;
    uint16_t m_trapped = 0;
    uint16_t m_detected = 0;
};

// Asks the controlling machine to open or close the door for the caller.
class CMessageDoorOpen : public CMessage {
public:
    static constexpr int32_t kSubtype = 18;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageDoorOpen() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageDoorOpen(int32_t bOpen, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_bOpen(bOpen)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return 67; }
    // The door's and the opener's references ((0, -1) for one not
    // registered) and the open byte: always 17 bytes.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // When the door's state differs and the opener is known here:
    // SetDoorOpen with the caller as opener, not forced.
    void Run() override;

    int32_t m_bOpen = 0;
};

// A trigger for a scripted object, run on its controlling machine.
class CMessageSetTrigger : public CMessage {
public:
    static constexpr int32_t kSubtype = 52;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetTrigger() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageSetTrigger(const CAITrigger& trigger, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_trigger(trigger)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return 67; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CAITrigger m_trigger;
};

// A door or container's trap highlight, for the other players.
class CMessageSetDrawPoly : public CMessage {
public:
    static constexpr int32_t kSubtype = 42;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetDrawPoly() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    CMessageSetDrawPoly(int16_t ticks, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_ticks(ticks)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
    // Sets the highlight without sending it on.
    void Run() override;

    int16_t m_ticks = 0;
};

// A sound that played here, for the other players to hear.
class CMessagePlaySoundRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 33;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessagePlaySoundRef() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessagePlaySoundRef(const CResRef& sound, int32_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_sound(sound), m_flag(flag)
    {
    }
    int32_t GetRoutingClass() const override { return m_flag ? ROUTE_ALL : ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
    // The reference ((0, -1) when the object is not registered), the name
    // with its length, the channel and the extra byte; the play-here flag
    // stays with the sender (CMessageSoundWire.cpp).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Plays the sound at the target object on the message's channel in the
    // object's area, fire-and-forget unless it loops; with the object gone,
    // unpositioned on channel 14 of the visible area.
    void Run() override;

    static constexpr uint8_t kDefaultChannel = 14;
    CResRef m_sound;
    // The play-here flag: with it the sender plays the sound too.
    int32_t m_flag = 0;
    uint8_t m_channel = kDefaultChannel;
    // Passed on for the sender's use; nothing here reads it.
    uint8_t m_extra = 1;
};

// Uses up charges (or stack) of the item in a creature's slot.
class CMessageUseItemCharges : public CMessage {
public:
    static constexpr int32_t kSubtype = 88;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUseItemCharges() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageUseItemCharges(int32_t slot, int32_t count, int32_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_slot(int16_t(slot)), m_count(int16_t(count)), m_flag(int16_t(flag))
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return 67; }
    // Slot, amount and ability index (16-bit each) after the creature's
    // reference.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Lowers the usage count of the ability by the amount and settles the
    // charge on the creature that holds the item; the other machines then
    // learn its equipment.
    void Run() override;

    int16_t m_slot = 0;
    // The amount spent.
    int16_t m_count = 0;
    // The ability index.
    int16_t m_flag = 0;
};

// A copy of an item for a container, stored at the index (0x7FFF appends)
// where the container is controlled; then the list is compressed or its
// items sent.
class CMessageContainerAddItem : public CMessage {
public:
    static constexpr int32_t kSubtype = 12;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageContainerAddItem() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageContainerAddItem(const CItem& item, int32_t index, int32_t bCompress, int32_t nCallerId,
                             int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return 67; }
    // Reference, slot index (16-bit), compress byte, item block.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CItemFileRecord m_item{};
    int32_t m_index = 0;
    int32_t m_bCompress = 0;
};

// A container's item list, for the other players.
class CMessageContainerItems : public CMessage {
public:
    static constexpr int32_t kSubtype = 13;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageContainerItems() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageContainerItems(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
    // The container's list as it stands when sent: slot count, record
    // count, then each non-empty slot's index and item block.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The container takes the list over max(count, held) slots; the items
    // it no longer holds are queued for deletion.
    void Run() override;

    uint16_t m_slotCount = 0;
    // Non-empty slots below the count, in slot order.
    std::vector<std::pair<uint16_t, CItemFileRecord>> m_records;
};

// A container's flags and trap state on every machine.
class CMessageContainerStatus : public CMessage {
public:
    static constexpr int32_t kSubtype = 14;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageContainerStatus() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageContainerStatus(uint32_t flags, uint16_t detected, uint16_t trapped, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_flags(flags), m_detected(detected), m_trapped(trapped)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return 67; }
    // Reference, flags, trapped, trap detected (16 bytes).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint32_t m_flags = 0;
    uint16_t m_detected = 0;
    uint16_t m_trapped = 0;
};

// A door's or container's new flags (a knock, a picked lock); a door then
// tells every machine its status.
class CMessageUnlock : public CMessage {
public:
    static constexpr int32_t kSubtype = 63;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUnlock() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    CMessageUnlock(uint32_t flags, int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId), m_flags(flags)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return 67; }
    // Reference, new flags (12 bytes).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A door then tells every machine its status, a container its flags
    // and trap state.
    void Run() override;

    uint32_t m_flags = 0;
};

// Clears the air effects of the named table from an area on every machine.
class CMessageCleanAir : public CMessage {
public:
    static constexpr int32_t kSubtype = 119;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageCleanAir() = default;
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    CMessageCleanAir(const CResRef& area, const CResRef& table, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_table(table)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return 67; }
    // Clears the air of the named area when this machine has it loaded.
    void Run() override;

    CResRef m_area;
    CResRef m_table;
};
