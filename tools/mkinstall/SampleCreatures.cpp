#include "tools/mkinstall/SampleCreatures.h"

#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/CevWriter.h"

#include <cctype>
#include <string>

namespace mkinstall {
namespace {

// Palette entries of the figure: 0 is the transparent key.
enum : uint8_t { kClear = 0, kBody = 100, kEdge = 101, kSkin = 102 };
constexpr int kWidth = 24, kHeight = 44, kGroups = 5;

bool InFigure(int x, int y)
{
    const int hx = x - 12, hy = y - 7;
    if (hx * hx + hy * hy <= 36)
        return true;                                // head
    if (y >= 14 && y <= 30)
        return x >= 5 && x <= 18;                   // tunic
    if (y > 30 && y < kHeight)
        return (x >= 6 && x <= 10) || (x >= 13 && x <= 17);  // legs
    return false;
}

// A figure filled with the body colour, the head in skin colour, and a
// dark edge wherever it meets the background.
std::string FigureCell(uint32_t rgb)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[kClear] = 0x00FF00;
    cev.palette[kBody] = rgb;
    cev.palette[kEdge] = 0x181410;
    cev.palette[kSkin] = 0xC89878;
    datakit::CevV1Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.centerX = kWidth / 2;
    frame.centerY = kHeight - 1;
    frame.plain = true;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t index = kClear;
            if (InFigure(x, y)) {
                const bool edge = !InFigure(x - 1, y) || !InFigure(x + 1, y) || !InFigure(x, y - 1) ||
                                  !InFigure(x, y + 1);
                index = edge ? kEdge : y < 14 ? kSkin : kBody;
            }
            frame.data.push_back(char(index));
        }
    cev.frames.push_back(frame);
    for (int cycle = 0; cycle < kGroups * 16; ++cycle)
        cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::vector<SampleAreaFile> SampleCreatureAnimationFiles()
{
    // Palette colours are 0xRRGGBB: a blue tunic, a red one, a brown one;
    // the four members who make the start party six wear green, purple,
    // orange and grey.
    const struct {
        uint16_t id;
        const char* cell;
        uint32_t rgb;
    } bodies[] = {
        {kAnimRowan, "ROWANBDY", 0x2850D8},
        {kAnimTamsin, "TAMSNBDY", 0xC83028},
        {kAnimVillager, "VILLGBDY", 0x8C6430},
        {kAnimBryn, "BRYNBDY", 0x309040},
        {kAnimCorin, "CORINBDY", 0x7838A8},
        {kAnimDalla, "DALLABDY", 0xD08820},
        {kAnimEdda, "EDDABDY", 0x707070},
        // The raiders: dark red, dark green and black tunics.
        {kAnimRaider, "RAIDRBDY", 0x801818},
        {kAnimPoacher, "POACHBDY", 0x2C4818},
        {kAnimLookout, "LOOKOBDY", 0x202020},
    };
    std::vector<SampleAreaFile> files;
    for (const auto& body : bodies) {
        datakit::AnimationIni ini;
        ini.resref = body.cell;
        files.push_back({datakit::AnimationIniName(body.id) + ".ini", datakit::WriteAnimationIni(ini)});
        files.push_back({Lower(body.cell) + ".cev", FigureCell(body.rgb)});
    }
    // Two bodies of kinds whose cells come from their ids alone, with no
    // INI: a standing cow (0xB000: "ACOWG1", and "ACOWG1E" for the facings
    // the game does not mirror) and a pilgrim of the town-static kind
    // (0x4310: "MSPLG1").
    files.push_back({"acowg1.cev", FigureCell(kCowColour)});
    files.push_back({"acowg1e.cev", FigureCell(kCowColour)});
    files.push_back({"msplg1.cev", FigureCell(kPilgrimColour)});
    return files;
}

} // namespace mkinstall
