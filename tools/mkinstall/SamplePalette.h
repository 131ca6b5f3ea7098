#pragma once
// The sample's colour gradient "MPALETTE": one row of twelve shades per
// colour a creature's colour choices can name, the named colour as the
// sixth shade, and the badge row whose entries are the colours of the
// frame badges (tools/datakit BodyCellWriter.h). A false-colour body takes
// each of its seven colour ranges from the row its creature file names.

#include "tools/mkinstall/SampleArea.h"

#include <array>
#include <cstdint>

namespace mkinstall {

// Rows of the gradient, as creature files name them.
enum SampleColour : uint8_t {
    kColourGrey = 0,
    kColourSkin,
    kColourBlue,
    kColourRed,
    kColourGreen,
    kColourPurple,
    kColourOrange,
    kColourSlate,
    kColourBrown,
    kColourLeather,
    kColourSteel,
    kColourWood,
    kColourBadge,
    kColourCount
};

// 0xRRGGBB of a row's named colour (the badge row: its white).
uint32_t SampleColourRgb(SampleColour colour);

// The seven colour choices of a creature: metal, minor, major (the
// tunic), skin, leather, armour, and the badge row in the seventh.
std::array<uint8_t, 7> SampleColourChoices(SampleColour major, SampleColour minor = kColourLeather);

// "mpalette.bmp".
SampleAreaFile SamplePaletteFile();

} // namespace mkinstall
