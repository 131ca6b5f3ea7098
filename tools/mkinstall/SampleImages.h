#pragma once
// Generated images the engine itself asks for by name: the pointer cells
// ("CURSORS", "CURSARW"), the pointer numerals ("NUMBER"), the locator
// arrows ("LOCARROW") and the bitmap textured lines are drawn with
// ("circle00").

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

} // namespace mkinstall
