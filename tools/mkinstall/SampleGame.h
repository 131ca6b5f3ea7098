#pragma once
// What a new game of the sample starts from: the start game file "TARVON"
// naming the two party members (entering the start area "AR0100" places
// them), and the world map "WORLDMAP" with the village and the riverbank
// and the road between them.

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

std::vector<SampleAreaFile> SampleGameFiles();

} // namespace mkinstall
