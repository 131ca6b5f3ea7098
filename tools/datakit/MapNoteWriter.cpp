#include "tools/datakit/MapNoteWriter.h"

namespace datakit {

std::string MapNoteFrame(char minor, const std::string& area, int32_t x, int32_t y, const std::string& text,
                         uint32_t flags, int32_t strRef)
{
    std::string frame = std::string("\xFF" "A", 2) + minor;
    std::string name = area.substr(0, 8);
    name.resize(8, '\0');
    frame += name;
    for (uint32_t value : {uint32_t(x), uint32_t(y), flags, uint32_t(strRef)})
        for (int shift = 0; shift < 32; shift += 8)
            frame += char((value >> shift) & 0xFF);
    return frame + text;
}

} // namespace datakit
