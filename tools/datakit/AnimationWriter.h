#pragma once
// A creature animation's data: the INI text (type 2050, named by the
// animation id as four lower-case hexadecimal digits) with its [general]
// section and the town-static kind's [town_static] section, and a body
// cell of one opaque colour with a frame for each facing of each cycle
// group, as the town-static kind reads it.

#include <cstdint>
#include <string>

namespace datakit {

struct AnimationIni {
    int moveScale = 9;
    int ellipse = 0;          // 0: the personal space decides
    int personalSpace = 3;
    int height = 0;           // 0: the frame's height
    std::string resref;       // [town_static] resref: the body cell
    int falseColor = 0;
    int canLieDown = 1;
};

// "[general]\n..." then "[town_static]\n...".
std::string WriteAnimationIni(const AnimationIni& ini);

// "%04x" of the id: the INI resource's name.
std::string AnimationIniName(uint16_t id);

// A cell of groups x 16 cycles (one per facing), each one frame: a square
// of `size` pixels of colour rgb (red in the low byte), its centre (the
// foot point) at the middle of its bottom row. Palette entry 0 is the
// transparent key, the body colour is entry 100.
std::string WriteSolidBodyCell(int size, uint32_t rgb, int groups = 5);

// A set of cell files for a layered body: every frame of every cycle is a
// solid square of a colour of its own (MarkedCellColor names the file tag,
// the cycle and the frame), with its top-left pixel in the marker colour so
// that a mirrored draw shows. All frames share one size and centre; cycles
// loop over `frames` frames.
struct MarkedCellShape {
    int cycles = 1;
    int frames = 1;
    int width = 8;
    int height = 8;
    int centerX = 4;
    int centerY = 7;
};
constexpr uint32_t kMarkedCellMarker = 0x000000;  // 0x00RRGGBB
// 0x00RRGGBB: red from the file tag, green from the cycle, blue from the frame.
uint32_t MarkedCellColor(int fileTag, int cycle, int frame);
std::string WriteMarkedCell(int fileTag, const MarkedCellShape& shape);

} // namespace datakit
