/*
 * Turns a creature's variables, name text and image place into payload bytes, and reads the same
 * blocks back from a received frame. ReadData and ReadUpdate chain small block readers that
 * advance one CMessageFrameReader, so blocks must be read in the order they were written. A
 * Character mostly holds pointers into the frame, which has to stay alive and unchanged until
 * Build, AddVariables and SetNameText have run. A read that returns false may leave a Character
 * partly filled, so its fields count only after true.
 */
#include "tarvon/messages/CharacterWire.h"

#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

// PutVariables and AddVariables move whole CVariable records as raw bytes, so another structure
// size would shift everything that follows them on the wire.
static_assert(sizeof(CVariable) == CharacterWire::kVariableSize, "a variable record travels as 84 bytes");

namespace CharacterWire {

namespace {

// Image place fields of the party record.
constexpr uint32_t kImageOffsetField = 4;
constexpr uint32_t kImageSizeField = 8;
constexpr uint32_t kMostScriptName = 8;

uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The record, then the image where the record says it is, bounded by the
// frame; the reader steps over the image that follows the record.
bool ReadRecordAndImage(CMessageFrameReader& reader, const uint8_t* frame, Character& out)
{
    const uint32_t at = reader.GetOffset();
    if (!reader.Skip(kEntrySize))
        return false;
    out.m_entry = frame + at;
    const uint32_t offset = Get32(out.m_entry + kImageOffsetField);
    const uint32_t size = Get32(out.m_entry + kImageSizeField);
    // The tests run in this order so that no unsigned subtraction wraps: offset is held to the
    // length before it is subtracted, and the remainder to PAYLOAD_OFFSET before that is. The last
    // test leaves one legal place: a record starting 2 bytes into the payload must state offset 2
    // + 352 = 354.
    const uint32_t length = reader.GetLength();
    // The offset counts from the first payload byte; the image follows the
    // record, so an offset elsewhere is a damaged frame, never read.
    if (offset > length || length - offset < PAYLOAD_OFFSET || size > length - offset - PAYLOAD_OFFSET || size == 0
        || offset + PAYLOAD_OFFSET != at + kEntrySize)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at + kImageOffsetField, offset,
                             "the creature image's place (offset, size)");
    out.m_image = frame + PAYLOAD_OFFSET + offset;
    out.m_imageSize = size;
    return reader.Skip(size);
}

bool ReadVariables(CMessageFrameReader& reader, const uint8_t* frame, Character& out)
{
    const uint32_t at = reader.GetOffset();
    if (!reader.U16(out.m_variableCount))
        return false;
    out.m_variables = frame + reader.GetOffset();
    // The product cannot overflow: 65535 variables of 84 bytes are 5504940 bytes. A count of 0
    // passes and skips nothing.
    if (reader.GetRemaining() < kVariableSize * out.m_variableCount)
        return reader.Refuse(CFrameRefusal::kPastEnd, at, out.m_variableCount, "the variable count");
    return reader.Skip(kVariableSize * out.m_variableCount);
}

bool ReadNameAndListType(CMessageFrameReader& reader, const uint8_t* frame, Character& out)
{
    const uint32_t at = reader.GetOffset();
    if (!reader.U32(out.m_nameLength))
        return false;
    if (out.m_nameLength > kMostNameText || out.m_nameLength > reader.GetRemaining())
        return reader.Refuse(CFrameRefusal::kPastEnd, at, out.m_nameLength, "the name text's length");
    // The text has no terminator of its own in the frame, so m_nameLength must go with this
    // pointer wherever it is used.
    out.m_name = reinterpret_cast<const char*>(frame + reader.GetOffset());
    return reader.Skip(out.m_nameLength) && reader.U8(out.m_listType);
}

} // namespace

void Writer::U16(uint16_t value)
{
    m_bytes.push_back(uint8_t(value));
    m_bytes.push_back(uint8_t(value >> 8));
}

void Writer::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(uint8_t(value >> (8 * i)));
}

void Writer::Bytes(const void* data, uint32_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A zero length may come with a null pointer, as from PutVariables for a creature without
    // local variables.
    if (length)
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

// Overwrites bytes 4 to 11 of the record in the little-endian form Get32 reads. ReadRecordAndImage
// refuses the frame unless the image directly follows the record and its size is not 0.
void PutImagePlace(uint8_t* entry, uint32_t offset, uint32_t size)
{
    for (int i = 0; i < 4; ++i) {
        entry[kImageOffsetField + i] = uint8_t(offset >> (8 * i));
        entry[kImageSizeField + i] = uint8_t(size >> (8 * i));
    }
}

void PutVariables(Writer& out, const CGameSprite* creature)
{
    // Both keep these values for a creature without local variables, which then sends a count of 0
    // and no records. Otherwise the exported array is this function's to free.
    CVariable* variables = nullptr;
    uint16_t count = 0;
    if (creature->m_pLocalVariables)
        creature->m_pLocalVariables->ExportVariables(&variables, &count);
    out.U16(count);
    out.Bytes(variables, uint32_t(count) * kVariableSize);
    delete[] variables;
}

void PutNameText(Writer& out, const CGameSprite* creature)
{
    CString text;
    const CStringTable* strings = GameGetStringTable();
    if (!strings || !strings->m_overrides.Fetch(creature->m_baseStats.m_name, text))
        text.Empty();
    // Longer text is cut because ReadNameAndListType refuses a length above 4096: 5000 characters
    // go out as 4096.
    const uint32_t length = uint32_t(text.GetLength()) < kMostNameText ? uint32_t(text.GetLength()) : kMostNameText;
    out.U32(length);
    out.Bytes(text.GetString(), length);
}

bool ReadData(CMessageFrameReader& reader, const uint8_t* frame, Character& out)
{
    return ReadRecordAndImage(reader, frame, out) && ReadVariables(reader, frame, out)
        && ReadNameAndListType(reader, frame, out);
}

bool ReadUpdate(CMessageFrameReader& reader, const uint8_t* frame, Character& out)
{
    out.m_stats = frame + reader.GetOffset();
    if (!reader.Skip(kStatsSize) || !ReadVariables(reader, frame, out) || !reader.U16(out.m_animation))
        return false;
    const uint32_t at = reader.GetOffset();
    uint32_t scriptLength = 0;
    if (!reader.U32(scriptLength))
        return false;
    // m_script has 9 bytes that start as zeros, so 8 characters at most leave a terminator,
    // provided the Character is fresh.
    if (scriptLength > kMostScriptName)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at, scriptLength, "the script name's length");
    if (!reader.Bytes(out.m_script, scriptLength))
        return false;
    const uint32_t iconsAt = reader.GetOffset();
    if (!reader.U16(out.m_iconCount))
        return false;
    out.m_icons = frame + reader.GetOffset();
    if (reader.GetRemaining() < 4u * out.m_iconCount)
        return reader.Refuse(CFrameRefusal::kPastEnd, iconsAt, out.m_iconCount, "the icon count");
    return reader.Skip(4u * out.m_iconCount) && ReadRecordAndImage(reader, frame, out)
        && ReadNameAndListType(reader, frame, out);
}

CGameSprite* Build(const Character& character)
{
    // Hours 0xFFFFFF: a party member is active at every hour; scripts load.
    CGameSprite* creature = CGameSprite::Create(character.m_image, character.m_imageSize, 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(-1, -1), uint64_t(1) << 32, "");
    // An id of -1 means the creature was not registered; it is deleted here so that callers need
    // to test only for null.
    if (creature != nullptr && creature->m_id == -1) {
        delete creature;
        return nullptr;
    }
    return creature;
}

void AddVariables(CGameSprite* creature, const Character& character)
{
    if (!creature->m_pLocalVariables)
        return;
    for (uint16_t i = 0; i < character.m_variableCount; ++i) {
        CVariable variable;
        // Copied out first because a record in the frame can lie at an address not aligned for
        // CVariable.
        std::memcpy(&variable, character.m_variables + size_t(i) * kVariableSize, kVariableSize);
        if (variable.m_name[0] != 0)
            creature->m_pLocalVariables->Add(variable);
    }
}

void SetNameText(CGameSprite* creature, uint32_t strref, const Character& character)
{
    CStringTable* strings = GameGetStringTable();
    if (!strings)
        return;
    // Copying by length supplies the terminator that the plain pointer passed to Set lacks in the
    // frame.
    const CString text(character.m_name, int(character.m_nameLength));
    strings->m_overrides.Remove(int32_t(strref));
    strings->m_overrides.Set(int32_t(strref), text.GetString());
    creature->m_baseStats.m_name = strref;
}

} // namespace CharacterWire
