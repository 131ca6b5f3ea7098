/*
 * Writes a world-map file in two passes: the first works out where each map's areas and links will
 * lie, the second writes header, map records and then the two record blocks. Offsets are needed
 * before the data they point at, so both passes must use the same record sizes and block order.
 * Overrides replace only the number written, never the layout.
 */
#include "tools/datakit/WorldMapWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WorldMapAreaRecord(const WorldMapArea& area)
{
    ByteWriter w;
    w.Fixed(area.name, 8);
    w.Fixed(area.secondName, 8);
    // The kept byte leads a 32-byte field; the rest is filler.
    w.Fixed(std::string(1, char(area.kept)), 32);
    w.U32(area.flags);
    w.U16(0);
    w.U16(0);
    w.I32(area.x);
    w.I32(area.y);
    w.U32(area.caption);
    w.Fixed("", 12);
    for (const auto& group : area.groups) {
        w.U32(group[0]);
        w.U32(group[1]);
    }
    w.Fixed("", 128);
    return w.Str();
}

std::string WorldMapLinkRecord(const WorldMapLink& link)
{
    ByteWriter w;
    w.U32(link.target);
    w.Fixed(link.entrance, 32);
    w.U32(link.travelTime);
    w.U32(link.flags);
    for (const std::string& name : link.encounters)
        w.Fixed(name, 8);
    w.U32(link.encounterChance);
    w.Fixed("", 128);
    return w.Str();
}

std::string WriteWorldMap(const WorldMapFile& file)
{
    const uint32_t mapCount = uint32_t(file.maps.size());
    // The data starts behind the header and map records. One map with two areas gets area offset
    // 200 and link offset 200 + 2 * 240 = 680.
    size_t at = 16 + 184 * size_t(mapCount);
    std::vector<uint32_t> areaAt(mapCount), linkAt(mapCount);
    // A map without records still gets an offset, the same one the next map receives.
    auto place = [&](bool links) {
        for (uint32_t i = 0; i < mapCount; ++i) {
            if (links) {
                linkAt[i] = uint32_t(at);
                at += 216 * file.maps[i].links.size();
            } else {
                areaAt[i] = uint32_t(at);
                at += 240 * file.maps[i].areas.size();
            }
        }
    };
    // The two calls place one block each, in the order linksFirst selects.
    place(file.linksFirst);
    place(!file.linksFirst);

    ByteWriter w;
    w.Bytes("WMAPV1.0");
    w.U32(file.mapCount.value_or(mapCount));
    w.U32(file.mapOffset.value_or(16));
    for (uint32_t i = 0; i < mapCount; ++i) {
        const WorldMapMap& map = file.maps[i];
        w.Fixed(map.mosaic, 8);
        w.Fixed("", 24);
        w.U32(map.areaCount.value_or(uint32_t(map.areas.size())));
        w.U32(map.areaOffset.value_or(areaAt[i]));
        w.U32(map.linkOffset.value_or(linkAt[i]));
        w.U32(map.linkCount.value_or(uint32_t(map.links.size())));
        w.Fixed(map.iconCell, 8);
        w.U32(map.flags);
        w.Fixed("", 124);
    }
    auto areas = [&] {
        for (const WorldMapMap& map : file.maps)
            for (const WorldMapArea& area : map.areas)
                w.Bytes(WorldMapAreaRecord(area));
    };
    auto links = [&] {
        for (const WorldMapMap& map : file.maps)
            for (const WorldMapLink& link : map.links)
                w.Bytes(WorldMapLinkRecord(link));
    };
    // This order has to match the place calls above, or the offsets would point into the wrong
    // block.
    if (file.linksFirst) {
        links();
        areas();
    } else {
        areas();
        links();
    }
    return w.Str();
}

} // namespace datakit
