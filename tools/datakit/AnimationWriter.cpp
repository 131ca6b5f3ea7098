/*
 * Builds creature animation data as strings in memory: the settings text, its resource name and
 * two kinds of body cell. Both cell writers fill a CevV1 with palette, frames and cycles and pass
 * it to WriteCevV1 for the bytes. Cycles hold indices into one shared frame list.
 */
#include "tools/datakit/AnimationWriter.h"

#include "tools/datakit/CevWriter.h"

#include <cstdio>

namespace datakit {

std::string WriteAnimationIni(const AnimationIni& ini)
{
    char text[512];
    // Text past 511 characters is cut, so a very long resref loses its tail. A zero height drops
    // the whole line instead of writing height=0.
    std::snprintf(text, sizeof(text),
                  "[general]\nanimation_type=4000\nmove_scale=%d\nellipse=%d\npersonal_space=%d\n%s"
                  "\n[town_static]\ncan_lie_down=%d\nfalse_color=%d\nresref=%s\n",
                  ini.moveScale, ini.ellipse, ini.personalSpace,
                  ini.height ? ("height=" + std::to_string(ini.height) + "\n").c_str() : "", ini.canLieDown,
                  ini.falseColor, ini.resref.c_str());
    return text;
}

std::string AnimationIniName(uint16_t id)
{
    // Four digits and the terminator: 0x2A gives 002a.
    char name[5];
    std::snprintf(name, sizeof(name), "%04x", unsigned(id));
    return name;
}

std::string WriteSolidBodyCell(int size, uint32_t rgb, int groups)
{
    CevV1 cev;
    cev.rleColor = 0;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    cev.palette[100] = rgb;
    CevV1Frame frame;
    frame.width = uint16_t(size);
    frame.height = uint16_t(size);
    frame.centerX = int16_t(size / 2);
    frame.centerY = int16_t(size - 1);
    frame.plain = true;
    frame.data.assign(size_t(size) * size_t(size), char(100));
    cev.frames.push_back(frame);
    // Every cycle names the same frame 0, so 5 groups give 80 cycles over one stored picture.
    for (int cycle = 0; cycle < groups * 16; ++cycle)
        cev.cycles.push_back({0});
    return WriteCevV1(cev);
}

uint32_t MarkedCellColor(int fileTag, int cycle, int frame)
{
    // Tag 1, cycle 2, frame 1 give 60, 26 and 100, so 0x3C1A64. Channels wrap at 256: frame 5 has
    // blue 260, stored as 4.
    const uint32_t red = uint32_t(40 + 20 * fileTag) & 0xFF;
    const uint32_t green = uint32_t(20 + 3 * cycle) & 0xFF;
    const uint32_t blue = uint32_t(60 + 40 * frame) & 0xFF;
    return red << 16 | green << 8 | blue;
}

std::string WriteMarkedCell(int fileTag, const MarkedCellShape& shape)
{
    CevV1 cev;
    cev.rleColor = 0;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    cev.palette[2] = kMarkedCellMarker;
    // Entries 3 and up: one per frame of every cycle (at most 253).
    int entry = 3;
    for (int cycle = 0; cycle < shape.cycles; ++cycle) {
        std::vector<uint16_t> frames;
        for (int f = 0; f < shape.frames; ++f) {
            // From the 254th frame on the index stays at 255 and recolours that entry, so colours
            // are distinct only up to 253 frames.
            const int index = entry < 256 ? entry++ : 255;
            cev.palette[size_t(index)] = MarkedCellColor(fileTag, cycle, f);
            CevV1Frame frame;
            frame.width = uint16_t(shape.width);
            frame.height = uint16_t(shape.height);
            frame.centerX = int16_t(shape.centerX);
            frame.centerY = int16_t(shape.centerY);
            frame.plain = true;
            frame.data.assign(size_t(shape.width) * size_t(shape.height), char(index));
            // Needs a shape of at least one pixel.
            frame.data[0] = char(2);
            frames.push_back(uint16_t(cev.frames.size()));
            cev.frames.push_back(frame);
        }
        cev.cycles.push_back(frames);
    }
    return WriteCevV1(cev);
}

} // namespace datakit
