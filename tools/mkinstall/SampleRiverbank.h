#pragma once
// The sample's second area "AR0200", the riverbank a journey on the world
// map reaches from the village: sandy ground with a river along its west
// side, its tiles, light, height and search bitmaps. Also the world map's
// pictures: the map itself ("WORLDMAP"), the area icons ("WMICONS") and
// the party's marker ("WMDAG").

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>
#include <vector>

namespace mkinstall {

// Talk-table references of the world map's area labels (strings.txt).
enum : uint32_t { kLabelVillage = 70, kLabelRiverbank = 71 };

// Where the two areas stand on the world map picture (800 x 500).
constexpr int kMapWidth = 800, kMapHeight = 500;
constexpr int kMapVillageX = 560, kMapVillageY = 260;
constexpr int kMapRiverbankX = 200, kMapRiverbankY = 220;

std::vector<SampleAreaFile> SampleRiverbankFiles();

} // namespace mkinstall
