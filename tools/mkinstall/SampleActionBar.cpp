#include "tools/mkinstall/SampleActionBar.h"

#include "tools/datakit/CevWriter.h"

#include <cstdint>
#include <string>

namespace mkinstall {
namespace {

constexpr int kSide = 40;
// Palette entries: 0 the transparent key, then fill, rim and mark.
enum : uint8_t { kFill = 200, kEdge = 201, kMark = 202 };

// A 40 x 40 button face: a square of the fill colour with a dark rim, and
// (unless `mark` is 0) a light bar whose length tells the frames apart.
datakit::CevV1Frame Face(int mark, bool pressed)
{
    datakit::CevV1Frame frame;
    frame.width = frame.height = kSide;
    frame.centerX = frame.centerY = 0;
    const int inset = pressed ? 4 : 2;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool edge = x < inset || y < inset || x >= kSide - inset || y >= kSide - inset;
            const bool bar = mark > 0 && y >= 18 && y < 22 && x >= 6 && x < 6 + (mark % 28);
            frame.data.push_back(char(edge ? kEdge : bar ? kMark : kFill));
        }
    return frame;
}

std::string Cell(uint32_t fill, int frames, bool marked)
{
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    cell.palette[kFill] = fill;
    cell.palette[kEdge] = 0x181410;
    cell.palette[kMark] = 0xF0E8C8;
    std::vector<uint16_t> cycle;
    for (int i = 0; i < frames; ++i) {
        // Frames come in pairs: a look and its pressed form.
        cell.frames.push_back(Face(marked ? 1 + i / 2 : 0, i % 2 == 1));
        cycle.push_back(uint16_t(i));
    }
    cell.cycles.push_back(cycle);
    return datakit::WriteCevV1(cell);
}

// The frame drawn around the weapon in hand: a gold rim, open inside.
std::string Highlight()
{
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    cell.palette[kEdge] = 0xE8C040;
    datakit::CevV1Frame frame;
    frame.width = frame.height = kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            frame.data.push_back(char(x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2 ? kEdge : 0));
    cell.frames.push_back(frame);
    cell.cycles.push_back({0});
    return datakit::WriteCevV1(cell);
}

} // namespace

std::vector<SampleAreaFile> SampleActionBarFiles()
{
    return {
        {"guibtact.cev", Cell(0x5A4A32, 76, true)},
        {"stonslot.cev", Cell(0x2A2620, 2, false)},
        {"stonitem.cev", Cell(0x3A3428, 1, false)},
        {"stonspel.cev", Cell(0x2C3448, 1, false)},
        {"stonweap.cev", Cell(0x443028, 1, false)},
        {"highlght.cev", Highlight()},
    };
}

} // namespace mkinstall
