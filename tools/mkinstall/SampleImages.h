#pragma once
// Generated images the engine itself asks for by name: the pointer cells
// ("CURSORS", "CURSARW"), the pointer numerals ("NUMBER"), the locator
// arrows ("LOCARROW") and the bitmap textured lines are drawn with
// ("circle00"); the inventory's weight display (SampleInventoryImages).

#include <cstdint>
#include <string>
#include <vector>

namespace mkinstall {

struct SampleImage {
    std::string name;
    uint16_t type;      // 1000 cell animation, 1 bitmap
    std::string bytes;
};

std::vector<SampleImage> EngineImages();

// The numeral cell of the pointer and the inventory's weight: the digits 0
// to 9 and a slash (frame 10) of one ink (0xRRGGBB).
std::string NumeralCell(uint32_t ink);

// The inventory's weight display: its backdrop ("CONTBACK": frame 0, and
// frame 1 for a full pack) and the weight's numerals near the allowance
// ("NUMBER3") and over it ("NUMBER2").
std::vector<SampleImage> InventoryImages();

} // namespace mkinstall
