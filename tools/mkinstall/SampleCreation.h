#pragma once
// What character creation starts from in the sample: the base creature
// "CHARBASE" and the portraits it offers (their colours are what the
// end-to-end test reads back from the portrait panel).

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>
#include <vector>

namespace mkinstall {

// The portraits' colours (0xRRGGBB), by base name: two for a character
// without gender yet, one for a woman (data/sample/lua/includes.lua).
constexpr uint32_t kPortraitAmber = 0xD89030, kPortraitTeal = 0x309890, kPortraitRose = 0xC04070;
// The large pictures' size.
constexpr int kLargePortraitWidth = 110, kLargePortraitHeight = 170;

std::vector<SampleAreaFile> SampleCreationFiles();

} // namespace mkinstall
