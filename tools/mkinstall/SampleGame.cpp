#include "tools/mkinstall/SampleGame.h"

#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/WorldMapWriter.h"

namespace mkinstall {

std::vector<SampleAreaFile> SampleGameFiles()
{
    // The party names its creature resources and stands in no area yet:
    // entering the start area places the members at the start table's
    // points (STARTPOS), Rowan first: a party of six, full.
    datakit::GameFileContent game;
    game.gold = 50;
    game.zoom = 100;
    for (const char* name : {"ROWAN", "TAMSIN", "BRYN", "CORIN", "DALLA", "EDDA"}) {
        datakit::GameFileCreature member;
        member.resRef = name;
        member.portraitSlot = int16_t(game.party.size());
        member.flags = 0x8000;
        member.area = "NO_AREA";
        game.party.push_back(member);
    }

    datakit::WorldMapArea area;
    area.name = area.secondName = "AR0100";
    area.flags = 0x1 | 0x4;  // visible, reachable
    area.x = 200;
    area.y = 150;
    datakit::WorldMapMap map;
    map.mosaic = "WORLDMAP";
    map.areas = {area};
    datakit::WorldMapFile worldMap;
    worldMap.maps = {map};
    return {
        {"tarvon.gam", datakit::WriteGameFile(game)},
        {"worldmap.wmp", datakit::WriteWorldMap(worldMap)},
    };
}

} // namespace mkinstall
