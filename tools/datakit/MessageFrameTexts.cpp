/*
 * Serialises the fields of variable, script and text messages into byte strings, in wire order and
 * without a target reference or frame marker. Strings travel in three forms: behind a 16-bit
 * length, behind a one-byte length, or in a fixed-width field. The functions keep no state, and
 * the larger layouts reuse the smaller ones.
 */
#include "tools/datakit/MessageFrameTexts.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

// The length counts bytes and no terminator follows, so a text must stay within 65535 bytes for
// the prefix to match it.
void String16(ByteWriter& out, const std::string& text)
{
    out.U16(uint16_t(text.size()));
    out.Bytes(text);
}

} // namespace

std::string VariableRecordBytes(const VariableRecordFields& record)
{
    ByteWriter out;
    // Fixed widths keep the later fields at constant offsets: 32 + 2 + 2 + 16 puts the closing
    // text at byte 52.
    out.Fixed(record.name, 32);
    out.U16(uint16_t(record.type));
    out.U16(uint16_t(record.resRefType));
    out.I32(record.dwValue);
    out.I32(record.value);
    out.I32(record.low);
    out.I32(record.high);
    out.Fixed(record.text, 32);
    return out.Str();
}

std::string SetVariableRest(const std::string& name, const std::string& scope, int32_t value, uint8_t mode)
{
    ByteWriter out;
    String16(out, name);
    String16(out, scope);
    out.I32(value);
    out.U8(mode);
    return out.Str();
}

std::string SetVariableAllRest(const std::string& scope, const VariableRecordFields& record)
{
    ByteWriter out;
    String16(out, scope);
    // The record has a constant size, so it follows the scope without a length of its own.
    out.Bytes(VariableRecordBytes(record));
    return out.Str();
}

std::string ShortScriptNameRest(const std::string& name, int lengthOverride)
{
    ByteWriter out;
    // Only the stated length changes, never the bytes after it: "abc" with an override of 9 gives
    // 9 and then the three characters.
    out.U8(uint8_t(lengthOverride >= 0 ? lengthOverride : int(name.size())));
    out.Bytes(name);
    return out.Str();
}

std::string SetAreaScriptRest(const std::string& name, int16_t kind)
{
    ByteWriter out;
    out.Bytes(ShortScriptNameRest(name));
    out.U16(uint16_t(kind));
    return out.Str();
}

std::string UpdateScriptRest(const std::string& name, int16_t slot)
{
    ByteWriter out;
    // The name fills a field of eight bytes instead of carrying a length, which leaves the slot at
    // offset 8.
    out.Fixed(name, 8);
    out.U16(uint16_t(slot));
    return out.Str();
}

std::string DisplayTextRest(const std::string& name, const std::string& text, int32_t nameColor, int32_t textColor,
                            int32_t marker, uint8_t spare, uint8_t overhead, uint8_t forced)
{
    ByteWriter out;
    String16(out, name);
    String16(out, text);
    out.I32(nameColor);
    out.I32(textColor);
    out.I32(marker);
    out.U8(spare);
    out.U8(overhead);
    out.U8(forced);
    return out.Str();
}

std::string DisplayTextRefRest(int32_t nameRef, uint32_t textRef, int32_t nameColor, int32_t textColor,
                               int32_t marker, uint8_t spare, uint8_t mode, uint8_t playSound, uint8_t forced)
{
    ByteWriter out;
    out.I32(nameRef);
    out.U32(textRef);
    out.I32(nameColor);
    out.I32(textColor);
    out.I32(marker);
    out.U8(spare);
    out.U8(mode);
    out.U8(playSound);
    out.U8(forced);
    return out.Str();
}

// Differs from DisplayTextRefRest in its tail, with two single bytes instead of four, so it gives
// 22 bytes rather than 24.
std::string DisplayTextRefSendRest(int32_t nameRef, uint32_t textRef, int32_t nameColor, int32_t textColor,
                                   int32_t marker, uint8_t spare, uint8_t overhead)
{
    ByteWriter out;
    out.I32(nameRef);
    out.U32(textRef);
    out.I32(nameColor);
    out.I32(textColor);
    out.I32(marker);
    out.U8(spare);
    out.U8(overhead);
    return out.Str();
}

std::string DisplayTextRefPointRest(uint32_t textRef, int32_t color, int32_t x, int32_t y)
{
    ByteWriter out;
    out.U32(textRef);
    out.I32(color);
    out.I32(x);
    out.I32(y);
    return out.Str();
}

std::string VerbalConstantRest(int32_t index, uint8_t overhead)
{
    ByteWriter out;
    out.I32(index);
    out.U8(overhead);
    return out.Str();
}

} // namespace datakit
