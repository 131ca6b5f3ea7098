#pragma once
// The sample area's tile map "AR0100" and its tile sets, drawn from one
// generated picture of the area: grass, a stone wall with a doorway and its
// wooden threshold, and a pond under an animated water overlay.

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

std::vector<SampleAreaFile> SampleTileMapFiles();

} // namespace mkinstall
