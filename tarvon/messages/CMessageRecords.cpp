/*
 * Turns strings, object specifiers, actions and triggers into the byte records of a message
 * payload and back. Actions and triggers are built from the string and specifier helpers, so a
 * change to a helper changes every record that contains it. Each reader takes its fields in
 * exactly the order its writer put them, with no tags between them, so both sides must be changed
 * together. The specifier, action and trigger readers assign the caller's object only after the
 * last field was read, so a refused frame leaves it as it was.
 */
#include "tarvon/messages/CMessageRecords.h"

#include "pellix/base/CString.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/script/CAITrigger.h"

namespace {

// The largest value a signed 16-bit length can hold; ReadRecordString would see anything longer as
// negative and refuse it.
constexpr int kLongestRecordString = 0x7FFF;

// The instance travels as its object's reference; only the empty pair may
// be unknown here, any other unknown pair names an object this machine
// does not have.
bool ReadInstance(CMessageFrameReader& reader, int32_t& instance)
{
    // Taken before the pair is read, so that a refusal points at the start of the reference and
    // not behind it.
    const uint32_t offset = reader.GetOffset();
    uint32_t player = 0;
    uint32_t remote = 0;
    if (!reader.U32(player) || !reader.U32(remote))
        return false;
    // Tested before the lookup, so an empty reference can be read even when there is no game.
    if (player == 0 && remote == 0xFFFFFFFFu) {
        instance = -1;
        return true;
    }
    CVasGame* game = GameGetGame();
    uint32_t local = 0;
    if (game == nullptr || game->m_remoteObjects.Find(player, remote, &local) != 1)
        return reader.Refuse(CFrameRefusal::kUnknownObject, offset);
    instance = int32_t(local);
    return true;
}

} // namespace

void WriteRecordString(CMessagePayloadWriter& writer, const CString& text)
{
    // A text of 40000 characters goes out as its first 32767; the other 7233 are dropped without
    // notice.
    const int length = text.GetLength() < kLongestRecordString ? text.GetLength() : kLongestRecordString;
    writer.U16(uint16_t(length));
    writer.Bytes(text.GetString(), uint32_t(length));
}

bool ReadRecordString(CMessageFrameReader& reader, CString& text)
{
    const uint32_t offset = reader.GetOffset();
    int16_t length = 0;
    if (!reader.I16(length))
        return false;
    // Bytes FF FF read as -1 here and are reported as 65535, the unsigned form of the same bits.
    if (length < 0)
        return reader.Refuse(CFrameRefusal::kOutOfRange, offset, uint32_t(uint16_t(length)), "a string length");
    // Checked before the buffer is made, so a false length cannot cause an allocation larger than
    // the rest of the frame.
    if (uint32_t(length) > reader.GetRemaining())
        return reader.Refuse(CFrameRefusal::kPastEnd, offset, uint32_t(length), "a string length of");
    if (length == 0) {
        text.Empty();
        return true;
    }
    // Filled apart from `text`, which keeps its old value if the characters cannot be read.
    CString read;
    char* buffer = read.GetBufferSetLength(length);
    if (!reader.Bytes(buffer, uint32_t(length)))
        return false;
    // The record carries no terminator, so the length has to be given.
    read.ReleaseBuffer(length);
    text = read;
    return true;
}

void WriteObjectSpecifierHead(CMessagePayloadWriter& writer, const CAIObjectType& type)
{
    // After the name, these seven bytes come back as ids[0] to ids[6] in this order; the class,
    // for instance, is ids[3].
    WriteRecordString(writer, type.m_name);
    writer.U8(type.m_ea);
    writer.U8(type.m_general);
    writer.U8(type.m_race);
    writer.U8(type.GetClass());
    writer.U8(type.m_specific);
    writer.U8(type.m_gender);
    writer.U8(type.m_alignment);
}

void WriteObjectSpecifierTail(CMessagePayloadWriter& writer, const CAIObjectType& type)
{
    WriteObjectReference(writer, type.m_instance, true);
    writer.Bytes(type.m_specialCase, CAIObjectType::kSpecialCaseCount);
}

void WriteObjectSpecifier(CMessagePayloadWriter& writer, const CAIObjectType& type)
{
    WriteObjectSpecifierHead(writer, type);
    WriteObjectSpecifierTail(writer, type);
}

// `name` may already be changed when the seven bytes fail to read, so use both outputs only after
// true.
bool ReadObjectSpecifierHead(CMessageFrameReader& reader, CString& name, uint8_t ids[7])
{
    return ReadRecordString(reader, name) && reader.Bytes(ids, 7);
}

bool ReadObjectSpecifierTail(CMessageFrameReader& reader, const CString& name, const uint8_t ids[7],
                             CAIObjectType& type)
{
    int32_t instance = -1;
    uint8_t special[CAIObjectType::kSpecialCaseCount];
    if (!ReadInstance(reader, instance) || !reader.Bytes(special, sizeof special))
        return false;
    type = CAIObjectType(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], instance, special, name);
    return true;
}

bool ReadObjectSpecifier(CMessageFrameReader& reader, CAIObjectType& type)
{
    CString name;
    uint8_t ids[7];
    return ReadObjectSpecifierHead(reader, name, ids) && ReadObjectSpecifierTail(reader, name, ids, type);
}

// The fixed part is 2 bytes of id, 3 x 22 of specifiers, 12 of integers, 2 x 2 of string lengths
// and 8 of point: 92.
void WriteActionRecord(CMessagePayloadWriter& writer, const CAIAction& action)
{
    // The cast keeps the bits, so an id of -1 travels as 0xFFFF and I16 reads it as -1 again.
    writer.U16(uint16_t(action.m_actionId));
    WriteObjectSpecifier(writer, action.m_actor);
    WriteObjectSpecifier(writer, action.m_target);
    WriteObjectSpecifier(writer, action.m_target2);
    writer.I32(action.m_int1);
    writer.I32(action.m_int2);
    writer.I32(action.m_int3);
    WriteRecordString(writer, action.m_name1);
    WriteRecordString(writer, action.m_name2);
    writer.I32(action.m_point.x);
    writer.I32(action.m_point.y);
}

bool ReadActionRecord(CMessageFrameReader& reader, CAIAction& action)
{
    CAIAction read;
    int32_t x = 0;
    int32_t y = 0;
    // The chain stops at the first field that fails; its order is the record's layout.
    if (!reader.I16(read.m_actionId) || !ReadObjectSpecifier(reader, read.m_actor)
        || !ReadObjectSpecifier(reader, read.m_target) || !ReadObjectSpecifier(reader, read.m_target2)
        || !reader.I32(read.m_int1) || !reader.I32(read.m_int2) || !reader.I32(read.m_int3)
        || !ReadRecordString(reader, read.m_name1) || !ReadRecordString(reader, read.m_name2) || !reader.I32(x)
        || !reader.I32(y))
        return false;
    read.m_point = CPoint(x, y);
    // Set explicitly, so that the result does not depend on what the default constructor leaves in
    // these two.
    read.m_flags = 0;
    read.m_source.Empty();
    action = read;
    return true;
}

// Unlike in an action, the first integer precedes the specifier and the flag word follows it. The
// fixed part is 2 + 4 + 22 + 12 + 4 = 44 bytes, to which the three strings' characters are added.
void WriteTriggerRecord(CMessagePayloadWriter& writer, const CAITrigger& trigger)
{
    writer.U16(uint16_t(trigger.m_triggerId));
    writer.I32(trigger.m_int1);
    WriteObjectSpecifier(writer, trigger.m_cause);
    writer.I32(trigger.m_flags);
    writer.I32(trigger.m_int2);
    writer.I32(trigger.m_int3);
    WriteRecordString(writer, trigger.m_name1);
    WriteRecordString(writer, trigger.m_name2);
}

bool ReadTriggerRecord(CMessageFrameReader& reader, CAITrigger& trigger)
{
    CAITrigger read;
    if (!reader.I16(read.m_triggerId) || !reader.I32(read.m_int1) || !ReadObjectSpecifier(reader, read.m_cause)
        || !reader.I32(read.m_flags) || !reader.I32(read.m_int2) || !reader.I32(read.m_int3)
        || !ReadRecordString(reader, read.m_name1) || !ReadRecordString(reader, read.m_name2))
        return false;
    trigger = read;
    return true;
}
