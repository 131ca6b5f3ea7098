// The wire forms of the messages on spawn points, statics, highlights and
// the areas' sight data. Each reader checks every field against the frame
// and refuses a reference this machine does not know.
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageStatics.h"

#include <algorithm>

namespace {

// Sender and reader share this limit: the sender cuts a longer name down to it, the reader refuses
// a longer length byte, and the reader's buffer is sized from it.
constexpr uint32_t kMostAreaNameLength = 8;

// The field is always 8 bytes, with no length byte before it, so ReadName must take exactly as
// many for the next field to line up.
void WriteName(CMessagePayloadWriter& writer, const CResRef& name)
{
    writer.Bytes(name.GetResRef(), 8);
}

// Upper-cased again here: a peer's bytes are not trusted to be a name's.
bool ReadName(CMessageFrameReader& reader, CResRef& name)
{
    uint8_t field[8];
    // The bytes land in a local field first, so a frame that ends too early leaves the caller's
    // name as it was.
    if (!reader.Bytes(field, 8))
        return false;
    CResRef::MakeUpper(field);
    name = CResRef(field);
    return true;
}

// The target's reference, then the rest only when the target is known:
// a message about an object that is not registered is not sent.
template <class Rest>
void MarshalWithTarget(int32_t targetId, uint8_t** out, uint32_t* outSize, Rest rest)
{
    CMessagePayloadWriter writer;
    // The reference goes first, because every reader resolves it before it touches the other
    // fields. When it cannot be written, rest is skipped, so no field is ever written without its
    // reference.
    if (WriteObjectReference(writer, targetId, false))
        rest(writer);
    // Take runs on both paths, so out and outSize are handed to the writer even when the target is
    // unknown.
    writer.Take(out, outSize);
}

} // namespace

void CMessageSetDrawPoly::Marshal(uint8_t** out, uint32_t* outSize)
{
    // The cast keeps the bit pattern of a signed count: -1 travels as 65535 and I16 reads it back
    // as -1.
    MarshalWithTarget(m_targetId, out, outSize, [&](CMessagePayloadWriter& writer) { writer.U16(uint16_t(m_ticks)); });
}

int32_t CMessageSetDrawPoly::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The && chain keeps the reads in payload order and stops at the first failure, which makes
    // the result 0.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I16(m_ticks) ? 1 : 0;
}

void CMessageVisibilityMapMove::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalWithTarget(m_targetId, out, outSize, [&](CMessagePayloadWriter& writer) { writer.U8(m_add); });
}

int32_t CMessageVisibilityMapMove::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_add) ? 1 : 0;
}

void CMessageSpawnPtActivate::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalWithTarget(m_targetId, out, outSize, [&](CMessagePayloadWriter& writer) { writer.U8(m_active); });
}

int32_t CMessageSpawnPtActivate::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_active) ? 1 : 0;
}

void CMessageSpawnPtSpawn::Marshal(uint8_t** out, uint32_t* outSize)
{
    // Two signed 32-bit coordinates, x before y; Unmarshal depends on that order, since nothing in
    // the payload labels them.
    MarshalWithTarget(m_targetId, out, outSize, [&](CMessagePayloadWriter& writer) {
        writer.I32(m_point.x);
        writer.I32(m_point.y);
    });
}

int32_t CMessageSpawnPtSpawn::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Read into locals so that m_point changes only once both coordinates have arrived; a frame
    // cut off after x leaves the old point whole.
    int32_t x = 0, y = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.I32(x) || !reader.I32(y))
        return 0;
    m_point = CPoint(x, y);
    return 1;
}

void CMessageStaticStart::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalWithTarget(m_targetId, out, outSize,
                      [&](CMessagePayloadWriter& writer) { writer.U8(m_bStart ? 1 : 0); });
}

int32_t CMessageStaticStart::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The byte is held apart from m_bStart, which keeps its value if the read fails.
    uint8_t start = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U8(start))
        return 0;
    // Only 1 starts, as the sender writes it.
    m_bStart = start == 1;
    return 1;
}

void CMessageAddClairvoyance::Marshal(uint8_t** out, uint32_t* outSize)
{
    // The duration follows the point; a new field has to be added at the same place here and in
    // Unmarshal.
    MarshalWithTarget(m_targetId, out, outSize, [&](CMessagePayloadWriter& writer) {
        writer.I32(m_point.x);
        writer.I32(m_point.y);
        writer.I32(m_duration);
    });
}

int32_t CMessageAddClairvoyance::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    int32_t x = 0, y = 0;
    // m_duration is filled directly and comes last, so once it is read nothing else can fail and
    // the point can be set.
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.I32(x) || !reader.I32(y)
        || !reader.I32(m_duration))
        return 0;
    m_point = CPoint(x, y);
    return 1;
}

void CMessageExploreArea::Marshal(uint8_t** out, uint32_t* outSize)
{
    // An area's name is a resource name: anything longer names no area.
    const uint32_t length = std::min<uint32_t>(uint32_t(m_areaName.GetLength()), kMostAreaNameLength);
    CMessagePayloadWriter writer;
    writer.U8(uint8_t(length));
    writer.Bytes(m_areaName.GetString(), length);
    writer.Take(out, outSize);
}

int32_t CMessageExploreArea::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Taken before the length is read, so that a refusal reports where the length byte stands and
    // not the position after it.
    const uint32_t lengthAt = reader.GetOffset();
    uint8_t length = 0;
    if (!reader.U8(length))
        return 0;
    // This has to come before the name is read: a length of 9 would fill the buffer's last byte,
    // which ends the string, and a larger one would write past the buffer.
    if (length > kMostAreaNameLength)
        return reader.Refuse(CFrameRefusal::kOutOfRange, lengthAt, length, "an area name length of");
    // The extra zeroed byte keeps a name of the full 8 characters terminated.
    char name[kMostAreaNameLength + 1] = {};
    if (!reader.Bytes(name, length))
        return 0;
    // A zero byte ends the name, as in a name field.
    m_areaName = CResRef(name).GetResRefStr();
    return 1;
}

void CMessageCleanAir::Marshal(uint8_t** out, uint32_t* outSize)
{
    // No object reference here: the message is about an area and a table, both given by name, so
    // the payload is always two 8-byte fields.
    CMessagePayloadWriter writer;
    WriteName(writer, m_area);
    WriteName(writer, m_table);
    writer.Take(out, outSize);
}

int32_t CMessageCleanAir::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The area must be read first, as it was written. If only the table is missing, m_area has
    // already been replaced although the result is 0.
    return ReadName(reader, m_area) && ReadName(reader, m_table) ? 1 : 0;
}

void CMessageStaticSequence::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalWithTarget(m_targetId, out, outSize, [&](CMessagePayloadWriter& writer) { writer.U16(m_sequence); });
}

int32_t CMessageStaticSequence::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U16(m_sequence) ? 1 : 0;
}

void CMessageStaticPalette::Marshal(uint8_t** out, uint32_t* outSize)
{
    // The palette travels as a fixed 8-byte name field, unlike the explored area's name, which
    // carries its length.
    MarshalWithTarget(m_targetId, out, outSize, [&](CMessagePayloadWriter& writer) { WriteName(writer, m_palette); });
}

int32_t CMessageStaticPalette::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadName(reader, m_palette) ? 1 : 0;
}
