// Seeds of the door tile-map and effect-file targets.

#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds TileMapDoorSeeds()
{
    datakit::WedOverlay ground{4, 2, "GRND"};
    for (uint16_t k = 0; k < 8; ++k) {
        datakit::WedTileEntry entry;
        entry.lookupStart = k;
        entry.secondary = int16_t(100 + k);
        ground.entries.push_back(entry);
        ground.lookup.push_back(uint16_t(10 + k));
    }
    const std::vector<datakit::WedDoor> doors = {{"DOOR01", {1, 2}, {0x00, 0x02}, {0x00}}, {"BRIDGE", {5}, {}, {0x02}}};
    return {datakit::WedFile({ground}, doors), datakit::WedFile({ground}, doors, false),
            datakit::WedFile({datakit::WedOverlay{2, 2, "SMALL"}}, 3)};
}

Seeds EffectFileSeeds()
{
    datakit::EffectFileData knock;
    knock.opcode = 125;
    datakit::EffectFileData apply;
    apply.opcode = 177;
    apply.resource = "KNOCK";
    apply.targetX = 100;
    apply.targetY = 200;
    return {datakit::EffectFile(knock), datakit::EffectFile(apply), datakit::EffectRecord264(knock)};
}

} // namespace fuzzseeds
