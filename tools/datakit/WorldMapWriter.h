#pragma once
// World-map files ("WMAPV1.0"): a 16-byte header, 184-byte map records,
// 240-byte area records and 216-byte link records. Areas follow the map
// records and links follow all areas unless a test asks for the links
// first; every offset and count can be overridden to build damaged files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datakit {

struct WorldMapLink {
    uint32_t target = 0;
    std::string entrance;
    uint32_t travelTime = 1;
    uint32_t flags = 0;
    std::string encounters[5];
    uint32_t encounterChance = 0;
};

struct WorldMapArea {
    std::string name;
    std::string secondName;
    uint32_t flags = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t caption = 0;
    // First link index and count of the groups 0x50, 0x58, 0x60, 0x68.
    uint32_t groups[4][2] = {};
    // A byte the game never reads, to show that records travel whole.
    uint8_t kept = 0;
};

struct WorldMapMap {
    std::string mosaic;
    std::string iconCell;
    uint32_t flags = 0;
    std::vector<WorldMapArea> areas;
    std::vector<WorldMapLink> links;
    // Overrides of the written counts and offsets.
    std::optional<uint32_t> areaCount, areaOffset, linkCount, linkOffset;
};

struct WorldMapFile {
    std::vector<WorldMapMap> maps;
    // Links of every map before the areas of every map.
    bool linksFirst = false;
    std::optional<uint32_t> mapCount, mapOffset;
};

std::string WriteWorldMap(const WorldMapFile& file);

// Little helpers for one record in file layout (tests, fuzz seeds).
std::string WorldMapAreaRecord(const WorldMapArea& area);
std::string WorldMapLinkRecord(const WorldMapLink& link);

} // namespace datakit
