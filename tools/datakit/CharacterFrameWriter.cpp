/*
 * Builds the byte strings of character frames and of the requests for them. Each frame opens with
 * the five bytes from Head; the two that can carry a character add a presence flag and then share
 * the helpers below, in a different order. An optional length, count or offset replaces just the
 * number written, not the bytes it describes.
 */
#include "tools/datakit/CharacterFrameWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

constexpr size_t kEntrySize = 352;
constexpr size_t kStatisticsSize = 752;

void Head(ByteWriter& out, char minor, int16_t slot)
{
    out.U8(0xFF);
    out.U8('P');
    out.U8(uint8_t(minor));
    out.U16(uint16_t(slot));
}

void Variables(ByteWriter& out, const CharacterFrame& frame)
{
    out.U16(uint16_t(frame.variableCount.value_or(uint32_t(frame.variables.size()))));
    for (const CharacterVariable& variable : frame.variables)
        out.Bytes(CharacterVariableRecord(variable));
}

// The record with the image's place (offset from the first payload byte),
// then the image.
void RecordAndImage(ByteWriter& out, const CharacterFrame& frame)
{
    const size_t recordAt = out.Size();
    out.Fixed(frame.entry, kEntrySize);
    // The three mark bytes are not payload, hence the minus 3: in a data frame the record starts
    // at byte 6, so the image offset is 6 + 352 - 3 = 355. Patching must follow the Fixed call,
    // since it overwrites bytes already there, including whatever the caller's entry held at 4 to
    // 11.
    out.PatchU32(recordAt + 4, frame.imageOffset.value_or(uint32_t(recordAt + kEntrySize - 3)));
    out.PatchU32(recordAt + 8, frame.imageSize.value_or(uint32_t(frame.image.size())));
    out.Bytes(frame.image);
}

void NameAndListType(ByteWriter& out, const CharacterFrame& frame)
{
    out.U32(frame.nameLength.value_or(uint32_t(frame.nameText.size())));
    out.Bytes(frame.nameText);
    out.U8(frame.listType);
}

} // namespace

std::string CharacterVariableRecord(const CharacterVariable& variable)
{
    ByteWriter out;
    // The value lands at offset 40, and the zero fill after it completes the 84 bytes.
    out.Fixed(variable.name, 32);
    out.U16(variable.type);
    out.U16(0);
    out.U32(0);
    out.I32(variable.value);
    out.Fixed(std::string(), 8);
    out.Fixed(std::string(), 32);
    return out.Str();
}

std::string CharacterDataFrame(const CharacterFrame& frame)
{
    ByteWriter out;
    Head(out, 'd', frame.slot);
    out.U8(frame.hasCharacter ? 1 : 0);
    // Without a character the frame ends here, six bytes long.
    if (!frame.hasCharacter)
        return out.Str();
    RecordAndImage(out, frame);
    Variables(out, frame);
    NameAndListType(out, frame);
    return out.Str();
}

std::string CharacterUpdateFrame(const CharacterFrame& frame)
{
    ByteWriter out;
    Head(out, 'u', frame.slot);
    out.U8(frame.hasCharacter ? 1 : 0);
    if (!frame.hasCharacter)
        return out.Str();
    out.Fixed(frame.statistics, kStatisticsSize);
    Variables(out, frame);
    out.U16(frame.animation);
    out.U32(frame.scriptLength.value_or(uint32_t(frame.script.size())));
    out.Bytes(frame.script);
    out.U16(uint16_t(frame.icons.size()));
    for (int32_t icon : frame.icons)
        out.I32(icon);
    RecordAndImage(out, frame);
    NameAndListType(out, frame);
    return out.Str();
}

std::string CharacterDataRequestFrame(int16_t slot)
{
    ByteWriter out;
    Head(out, 'D', slot);
    return out.Str();
}

std::string CharacterUpdateRequestFrame(int16_t slot, uint8_t leaveScreen)
{
    ByteWriter out;
    Head(out, 'U', slot);
    out.U8(leaveScreen);
    return out.Str();
}

} // namespace datakit
