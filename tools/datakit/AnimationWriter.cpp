#include "tools/datakit/AnimationWriter.h"

#include "tools/datakit/CevWriter.h"

#include <cstdio>

namespace datakit {

std::string WriteAnimationIni(const AnimationIni& ini)
{
    char text[512];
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
    for (int cycle = 0; cycle < groups * 16; ++cycle)
        cev.cycles.push_back({0});
    return WriteCevV1(cev);
}

} // namespace datakit
