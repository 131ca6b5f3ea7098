/*
 * Builds one map-note packet by appending its fields to a string, numbers lowest byte first.
 */
#include "tools/datakit/MapNoteWriter.h"

namespace datakit {

namespace {

void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string MapNoteFrame(char minor, const std::string& area, uint16_t x, uint16_t y, const std::string& text,
                         uint32_t colour, int32_t strRef, int64_t textLengthOverride)
{
    // The literal is split because 'A' is also a hex digit and would otherwise be read as part of
    // the \xFF escape.
    std::string frame = std::string("\xFF" "A", 2) + minor;
    frame += char(uint8_t(area.size()));
    frame += area;
    PutLittleEndian(frame, x, 2);
    PutLittleEndian(frame, y, 2);
    // Any negative override selects the text's own size.
    PutLittleEndian(frame, textLengthOverride >= 0 ? uint32_t(textLengthOverride) : uint32_t(text.size()), 4);
    frame += text;
    PutLittleEndian(frame, colour, 4);
    PutLittleEndian(frame, uint32_t(strRef), 4);
    return frame;
}

} // namespace datakit
