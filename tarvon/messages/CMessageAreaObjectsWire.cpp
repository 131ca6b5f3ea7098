// The wire forms of the door, region and container messages.
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/ItemBlockWire.h"

#include "tarvon/area/CGameContainer.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

#include <algorithm>

namespace {

// The least bytes of one container record: slot index and an item block
// with an empty name.
constexpr uint32_t kLeastContainerRecord = 2 + 13;

// The 8 bytes shared by the door, region and container status messages: flags 4, trapped 2,
// detected 2. Trapped goes first, although the CMessageContainerStatus constructor takes detected
// first.
void WriteTrapState(CMessagePayloadWriter& writer, uint32_t flags, uint16_t trapped, uint16_t detected)
{
    writer.U32(flags);
    writer.U16(trapped);
    writer.U16(detected);
}

// Must read in the order WriteTrapState writes. It stops at the first field that cannot be read,
// and by then earlier outputs may already be overwritten, so callers give up on false.
bool ReadTrapState(CMessageFrameReader& reader, uint32_t& flags, uint16_t& trapped, uint16_t& detected)
{
    return reader.U32(flags) && reader.U16(trapped) && reader.U16(detected);
}

} // namespace

void CMessageDoorStatus::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The state is written only after a successful reference, since without one the receiver could
    // not tell which door it belongs to.
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U8(m_bOpen ? 1 : 0);
        WriteTrapState(writer, m_flags, m_trapped, m_detected);
    }
    writer.Take(out, outSize);
}

int32_t CMessageDoorStatus::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t open = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U8(open)
        || !ReadTrapState(reader, m_flags, m_trapped, m_detected))
        return 0;
    // Only 1 means open; another value, such as 2, is read as closed. Marshal itself writes just 0
    // or 1.
    m_bOpen = open == 1 ? 1 : 0;
    return 1;
}

void CMessageDoorOpen::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The results can be ignored because passing true has a placeholder written for an
    // unregistered object, which keeps the layout fixed: 8 + 8 + 1 bytes.
    WriteObjectReference(writer, m_targetId, true);
    WriteObjectReference(writer, m_callerId, true);
    writer.U8(m_bOpen ? 1 : 0);
    writer.Take(out, outSize);
}

int32_t CMessageDoorOpen::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t open = 0;
    // The door's reference is required but the opener's is optional; Run makes its own check that
    // the opener is known before it touches the door.
    if (!ReadObjectReference(reader, kReference, m_targetId)
        || !ReadObjectReference(reader, CObjectReferenceMode::kOptional, m_callerId) || !reader.U8(open))
        return 0;
    m_bOpen = open == 1 ? 1 : 0;
    return 1;
}

void CMessageContainerAddItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // Sixteen bits are enough for the append index 0x7FFF. The receiver widens the value
        // without a sign, so it gets 0 to 65535.
        writer.U16(uint16_t(m_index));
        writer.U8(m_bCompress == 1 ? 1 : 0);
        WriteItemBlock(writer, m_item);
    }
    writer.Take(out, outSize);
}

int32_t CMessageContainerAddItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint16_t index = 0;
    uint8_t compress = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U16(index) || !reader.U8(compress)
        || !ReadItemBlock(reader, m_item))
        return 0;
    m_index = index;
    // The byte is kept as received; Run compares it with 1, so other values mean "do not
    // compress".
    m_bCompress = compress;
    return 1;
}

void CMessageContainerItems::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The list goes out as it stands when the message is sent.
    if (game && game->m_objectRegistry.GetShared(uint32_t(m_targetId), &object) == CGameObjectRegistry::kSuccess
        && object->GetObjectType() == CGameContainer::kTypeContainer
        && WriteObjectReference(writer, m_targetId, false)) {
        auto* container = static_cast<CGameContainer*>(object);
        // Capped because the slot count and the slot indexes travel as 16-bit values.
        const int32_t count = std::min<int32_t>(container->m_items.GetCount(), 0xFFFF);
        // The record count precedes the records, so filled slots are counted in a first pass. Both
        // loops must use the same null test, or the count would not match what follows. A list of
        // A, empty, B is sent as 3, 2, then 0 with A and 2 with B.
        uint16_t filled = 0;
        for (int32_t i = 0; i < count; ++i)
            filled += container->GetItem(i) != nullptr ? 1 : 0;
        writer.U16(uint16_t(count));
        writer.U16(filled);
        for (int32_t i = 0; i < count; ++i)
            if (const CItem* item = container->GetItem(i)) {
                writer.U16(uint16_t(i));
                WriteItemBlock(writer, item->GetFileRecord());
            }
    }
    writer.Take(out, outSize);
}

int32_t CMessageContainerItems::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint16_t records = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U16(m_slotCount))
        return 0;
    // Taken before the count is read, so that a refusal points at the count itself.
    const uint32_t countAt = reader.GetOffset();
    if (!reader.U16(records))
        return 0;
    // Checked before the reserve, so that a count the frame cannot hold never sizes the
    // allocation: 10 records need at least 150 bytes and are refused if 100 remain. The largest
    // product, 65535 * 15, fits in 32 bits.
    if (uint32_t(records) * kLeastContainerRecord > reader.GetRemaining())
        return reader.Refuse(CFrameRefusal::kPastEnd, countAt, records, "a container record count of");
    // Dropping earlier records lets the same message object be filled again without mixing two
    // lists.
    m_records.clear();
    m_records.reserve(records);
    for (uint16_t r = 0; r < records; ++r) {
        uint16_t slot = 0;
        CItemFileRecord item{};
        if (!reader.U16(slot) || !ReadItemBlock(reader, item))
            return 0;
        // A record outside the list it belongs to is left out.
        if (slot < m_slotCount)
            m_records.emplace_back(slot, item);
    }
    return 1;
}

void CMessageContainerStatus::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        WriteTrapState(writer, m_flags, m_trapped, m_detected);
    writer.Take(out, outSize);
}

int32_t CMessageContainerStatus::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Both reads must succeed for a 1, as && binds more tightly than the conditional operator.
    return ReadObjectReference(reader, kReference, m_targetId) && ReadTrapState(reader, m_flags, m_trapped, m_detected)
               ? 1
               : 0;
}

void CMessageTriggerStatus::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The casts keep the bits of the region's signed fields: -1 travels as 0xFFFF and Unmarshal's
    // cast back to int16_t restores it.
    if (WriteObjectReference(writer, m_targetId, false))
        WriteTrapState(writer, m_flags, uint16_t(m_trapped), uint16_t(m_detected));
    writer.Take(out, outSize);
}

int32_t CMessageTriggerStatus::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Unsigned locals are needed because ReadTrapState fills uint16_t references, while the
    // members are set through int16_t. They are assigned only once the whole read has succeeded.
    uint16_t trapped = 0;
    uint16_t detected = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !ReadTrapState(reader, m_flags, trapped, detected))
        return 0;
    m_trapped = int16_t(trapped);
    m_detected = int16_t(detected);
    return 1;
}

void CMessageUnlock::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // Only the flags are sent; the trap state in the status that Run posts afterwards comes from
    // the receiver's own object.
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U32(m_flags);
    writer.Take(out, outSize);
}

int32_t CMessageUnlock::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U32(m_flags) ? 1 : 0;
}
