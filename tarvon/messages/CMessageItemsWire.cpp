// The wire forms of the item messages. An item travels as its block: name
// length (at most 8), name, the three usage counts, expiry and own flags.
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/ItemBlockWire.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CItem.h"

#include <cstring>

namespace {
// Used both as the upper limit of a counted name and as the exact width of a raw one.
constexpr uint32_t kLongestItemName = 8;
} // namespace

// The block's size varies with the name: 1 byte of length, the name, 6 of counts, 2 of expiry and
// 4 of flags, so a name of 5 letters makes 18 bytes. ReadItemBlock must keep the same order.
void WriteItemBlock(CMessagePayloadWriter& writer, const CItemFileRecord& item)
{
    // strnlen stops at 8, so a name that fills all 8 characters needs no terminator.
    const uint8_t length = uint8_t(strnlen(item.m_itemId, kLongestItemName));
    writer.U8(length);
    writer.Bytes(item.m_itemId, length);
    for (int i = 0; i < 3; ++i)
        writer.U16(item.m_usageCount[i]);
    writer.U16(item.m_wear);
    writer.U32(item.m_flags);
}

bool ReadItemBlock(CMessageFrameReader& reader, CItemFileRecord& item)
{
    // Remembered before the length is read, so that a refusal points at the length byte itself.
    const uint32_t at = reader.GetOffset();
    uint8_t length = 0;
    if (!reader.U8(length))
        return false;
    // The check comes before the copy, since the length is taken from the frame and sets how many
    // bytes are written into m_itemId.
    if (length > kLongestItemName)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at, length, "an item name length");
    // Clearing the record first zeroes what lies behind a short name and the fields the block
    // doesn't carry.
    item = CItemFileRecord{};
    if (!reader.Bytes(item.m_itemId, length))
        return false;
    // The numbers are read into locals and stored only when all have arrived. On a failure the
    // record is already cleared and may hold the name, so callers must go by the result.
    uint16_t counts[3] = {};
    uint16_t expiry = 0;
    uint32_t flags = 0;
    if (!reader.U16(counts[0]) || !reader.U16(counts[1]) || !reader.U16(counts[2]) || !reader.U16(expiry)
        || !reader.U32(flags))
        return false;
    for (int i = 0; i < 3; ++i)
        item.m_usageCount[i] = counts[i];
    item.m_wear = expiry;
    item.m_flags = flags;
    return true;
}

namespace {

void WriteRawName(CMessagePayloadWriter& writer, const char* name)
{
    // The zeroed buffer pads the name to 8 bytes: RING goes out as 4 letters and 4 zeros, and
    // whatever follows the terminator in the source is not sent.
    char raw[kLongestItemName] = {};
    std::memcpy(raw, name, strnlen(name, kLongestItemName));
    writer.Bytes(raw, kLongestItemName);
}

// Takes exactly 8 bytes with no length in front, the counterpart of WriteRawName; the name is left
// alone when the read fails.
bool ReadRawName(CMessageFrameReader& reader, CResRef& name)
{
    uint8_t raw[kLongestItemName];
    if (!reader.Bytes(raw, kLongestItemName))
        return false;
    name = raw;
    return true;
}

} // namespace

CMessageAddItem::CMessageAddItem(const CItem& item, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId), m_item(item.GetFileRecord())
{
}

void CMessageAddItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // Without a written reference the item block is left out as well.
    if (WriteObjectReference(writer, m_targetId, false))
        WriteItemBlock(writer, m_item);
    writer.Take(out, outSize);
}

int32_t CMessageAddItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadItemBlock(reader, m_item) ? 1 : 0;
}

void CMessageRemoveItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The slot travels as its 16-bit pattern, so -1 goes out as 65535 and comes back as -1 through
    // I16 on the other side.
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U16(uint16_t(m_slot));
    writer.Take(out, outSize);
}

int32_t CMessageRemoveItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    const uint32_t at = reader.GetOffset();
    if (!reader.I16(m_slot))
        return 0;
    // A slot that can't index m_items is refused here, though Run tests the range again because a
    // message built locally never passes through Unmarshal.
    if (m_slot < 0 || m_slot >= CGameSprite::kSlotCount)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at, uint16_t(m_slot), "an item slot of");
    return 1;
}

CMessageReplaceItem::CMessageReplaceItem(const CItem& item, const CResRef& oldName, int32_t nCallerId,
                                         int32_t nTargetId)
    : CMessage(nCallerId, nTargetId), m_item(item.GetFileRecord()), m_oldName(oldName)
{
}

void CMessageReplaceItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        WriteItemBlock(writer, m_item);
        // The old name follows the item block at its full fixed width, which is what ReadRawName
        // expects.
        writer.Bytes(m_oldName.GetResRef(), kLongestItemName);
    }
    writer.Take(out, outSize);
}

int32_t CMessageReplaceItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadItemBlock(reader, m_item)
                   && ReadRawName(reader, m_oldName)
               ? 1
               : 0;
}

void CMessageMakeGlobal::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The reference is the whole payload, so its result decides nothing further.
    WriteObjectReference(writer, m_targetId, false);
    writer.Take(out, outSize);
}

int32_t CMessageMakeGlobal::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) ? 1 : 0;
}

CMessageTransformItem::CMessageTransformItem(const CItem& item, const CResRef& oldName, int32_t nCallerId,
                                             int32_t nTargetId)
    : CMessage(nCallerId, nTargetId), m_item(item.GetFileRecord()), m_oldName(oldName)
{
}

void CMessageTransformItem::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // Old name first, then new: both are 8 raw bytes, so a swap would go unnoticed by the
        // reader and reverse the transformation.
        writer.Bytes(m_oldName.GetResRef(), kLongestItemName);
        WriteRawName(writer, m_item.m_itemId);
    }
    writer.Take(out, outSize);
}

int32_t CMessageTransformItem::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    CResRef newName;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !ReadRawName(reader, m_oldName)
        || !ReadRawName(reader, newName))
        return 0;
    // Only the new kind matters: the transformed item keeps the old one's
    // counts and flags.
    m_item = CItemFileRecord{};
    // The length is fixed, so a name of 8 characters fills its bytes with no terminator among
    // them.
    std::memcpy(m_item.m_itemId, newName.GetResRef(), kLongestItemName);
    return 1;
}

void CMessageTakeCreatureItems::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // The taker follows the victim and is written even though its result is not tested; the
        // kind comes last.
        WriteObjectReference(writer, m_callerId, true);
        writer.I32(m_kind);
    }
    writer.Take(out, outSize);
}

int32_t CMessageTakeCreatureItems::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The && chain fixes the read order as victim, taker, kind, and the first failure ends it. The
    // taker is read under a different mode from the victim's.
    return ReadObjectReference(reader, kReference, m_targetId)
                   && ReadObjectReference(reader, CObjectReferenceMode::kNullOrKnown, m_callerId)
                   && reader.I32(m_kind)
               ? 1
               : 0;
}
