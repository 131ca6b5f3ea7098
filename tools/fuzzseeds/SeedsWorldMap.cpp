// World maps: one map with linked areas in every group, two maps with the
// links laid out before the areas, a map without areas and one whose links
// are broken.

#include "tools/datakit/WorldMapWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

using namespace datakit;

Seeds WorldMapSeeds()
{
    auto link = [](uint32_t target, uint32_t time) {
        WorldMapLink l;
        l.target = target;
        l.travelTime = time;
        l.encounters[0] = "AR1001";
        return l;
    };
    WorldMapMap linked;
    for (uint32_t i = 0; i < 4; ++i) {
        WorldMapArea area;
        area.name = "AR100" + std::to_string(i);
        area.flags = i == 3 ? 0x2 : 0x5;
        area.x = int32_t(i) * 20;
        for (int g = 0; g < 4; ++g) {
            area.groups[g][0] = uint32_t(linked.links.size());
            area.groups[g][1] = 1;
            linked.links.push_back(link((i + 1 + uint32_t(g)) % 4, 1 + uint32_t(g)));
        }
        linked.areas.push_back(area);
    }
    WorldMapFile one;
    one.maps.push_back(linked);
    WorldMapFile two = one;
    two.maps.push_back(linked);
    two.linksFirst = true;
    WorldMapFile empty;
    empty.maps.push_back(WorldMapMap{});
    // Broken links: a target past the areas, a group past the links, and a
    // link back to its own area, which routes and journeys must survive.
    WorldMapFile broken = one;
    broken.maps[0].links[0].target = 99;
    broken.maps[0].areas[1].groups[2][0] = 1000;
    broken.maps[0].areas[2].groups[1][1] = 40;
    broken.maps[0].links[5].target = 1;
    return {WriteWorldMap(one), WriteWorldMap(two), WriteWorldMap(empty), WriteWorldMap(broken)};
}

} // namespace fuzzseeds
