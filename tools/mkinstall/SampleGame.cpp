#include "tools/mkinstall/SampleGame.h"

#include "tools/mkinstall/SampleLayout.h"

#include "tools/datakit/GamWriter.h"
#include "tools/datakit/WorldMapWriter.h"

namespace mkinstall {

std::vector<SampleAreaFile> SampleGameFiles()
{
    using namespace layout;
    // The party names its creature resources; the members stand at the
    // start entrance, Rowan first, facing south.
    datakit::GamFile game;
    game.currentArea = "AR0100";
    game.masterArea = "AR0100";
    game.gold = 50;
    datakit::GamCreature rowan;
    rowan.resRef = "ROWAN";
    rowan.area = "AR0100";
    rowan.x = kStartX;
    rowan.y = kStartY;
    datakit::GamCreature tamsin = rowan;
    tamsin.resRef = "TAMSIN";
    tamsin.portraitSlot = 1;
    tamsin.x = kSecondX;
    tamsin.y = kSecondY;
    game.party = {rowan, tamsin};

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
        {"tarvon.gam", datakit::WriteGamFile(game)},
        {"worldmap.wmp", datakit::WriteWorldMap(worldMap)},
    };
}

} // namespace mkinstall
