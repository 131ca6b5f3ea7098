#pragma once
// Map-note packets of a session ('A' with 'n', 'a', '1' or '2'): the frame
// marker and type, the area name (8 bytes), x, y, the flags word, the text
// reference and the text.

#include <cstdint>
#include <string>

namespace datakit {

std::string MapNoteFrame(char minor, const std::string& area, int32_t x, int32_t y, const std::string& text,
                         uint32_t flags, int32_t strRef);

} // namespace datakit
