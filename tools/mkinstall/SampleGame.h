#pragma once
// What a new game of the sample starts from: the start game file "TARVON"
// with the two party members standing in "AR0100", and the world map
// "WORLDMAP" that holds the one area.

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

std::vector<SampleAreaFile> SampleGameFiles();

} // namespace mkinstall
