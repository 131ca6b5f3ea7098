#pragma once
// Map-note packets of a session ('A' with 'n', 'a', '1' or '2'): the frame
// marker and type, the area name as a length byte and its characters, x
// and y (16 bits each), the text as a 32-bit length and its bytes, the
// colour word and the text reference.

#include <cstdint>
#include <string>

namespace datakit {

// The name is written as given (a name longer than eight characters makes
// a damaged frame); a text length other than -1 is written in place of the
// text's own (a damaged frame).
std::string MapNoteFrame(char minor, const std::string& area, uint16_t x, uint16_t y, const std::string& text,
                         uint32_t colour, int32_t strRef, int64_t textLengthOverride = -1);

} // namespace datakit
