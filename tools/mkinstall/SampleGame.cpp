#include "tools/mkinstall/SampleGame.h"

#include "tools/mkinstall/SampleRiverbank.h"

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
    // Chapter 2 with the dream of chapter 1 still owed: the first rest
    // shows it ("DRMTXT1"), every later one none.
    game.variables.push_back({"CHAPTER", 2});
    for (const char* name : {"ROWAN", "TAMSIN", "BRYN", "CORIN", "DALLA", "EDDA"}) {
        datakit::GameFileCreature member;
        member.resRef = name;
        member.portraitSlot = int16_t(game.party.size());
        member.flags = 0x8000;
        member.area = "NO_AREA";
        game.party.push_back(member);
    }

    // The world map: the village, where the party starts (visited), and the
    // riverbank west of it (shown, reachable), one road of distance 2 each
    // way. Leaving the village by its west edge opens the map; the party
    // comes into the riverbank on its east side.
    datakit::WorldMapArea village;
    village.name = village.secondName = "AR0100";
    village.flags = 0x1 | 0x4 | 0x8;  // shown, reachable, visited
    village.x = kMapVillageX;
    village.y = kMapVillageY;
    village.caption = kLabelVillage;
    village.groups[1][0] = 0;
    village.groups[1][1] = 1;
    datakit::WorldMapArea riverbank;
    riverbank.name = riverbank.secondName = "AR0200";
    riverbank.flags = 0x1 | 0x4;
    riverbank.x = kMapRiverbankX;
    riverbank.y = kMapRiverbankY;
    riverbank.caption = kLabelRiverbank;
    riverbank.groups[3][0] = 1;
    riverbank.groups[3][1] = 1;
    datakit::WorldMapLink west;
    west.target = 1;
    west.travelTime = 2;
    west.flags = 0x2;  // entered from the east
    datakit::WorldMapLink east;
    east.target = 0;
    east.travelTime = 2;
    east.flags = 0x8;  // entered from the west
    datakit::WorldMapMap map;
    map.mosaic = "WORLDMAP";
    map.iconCell = "WMICONS";
    map.flags = 0x2;  // the icons keep their own colours
    map.areas = {village, riverbank};
    map.links = {west, east};
    datakit::WorldMapFile worldMap;
    worldMap.maps = {map};
    return {
        {"tarvon.gam", datakit::WriteGameFile(game)},
        {"worldmap.wmp", datakit::WriteWorldMap(worldMap)},
    };
}

} // namespace mkinstall
