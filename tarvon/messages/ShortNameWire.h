#pragma once
// A resource name as several messages carry it: a length byte of at most
// eight, then that many characters.

#include "pellix/base/CResRef.h"
#include "tarvon/messages/CMessageFrame.h"

inline void WriteShortName(CMessagePayloadWriter& writer, const char* name)
{
    uint8_t length = 0;
    while (name != nullptr && length < 8 && name[length] != '\0')
        ++length;
    writer.U8(length);
    writer.Bytes(name, length);
}

// False with the refusal noted when the frame is cut short or the length
// is above eight.
inline bool ReadShortName(CMessageFrameReader& reader, CResRef& name, const char* what)
{
    const uint32_t offset = reader.GetOffset();
    uint8_t length = 0;
    if (!reader.U8(length))
        return false;
    if (length > 8)
        return reader.Refuse(CFrameRefusal::kOutOfRange, offset, length, what);
    char text[9] = {};
    if (!reader.Bytes(text, length))
        return false;
    name = CResRef(text);
    return true;
}
