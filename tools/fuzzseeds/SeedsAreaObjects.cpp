// Seeds of the tile-map, door tile-map and effect-file targets.

#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds TileMapDoorSeeds()
{
    // Four by two tiles need eight entries, which is why the loop below runs to 8; change the two
    // together.
    datakit::WedOverlay ground{4, 2, "GRND"};
    for (uint16_t k = 0; k < 8; ++k) {
        datakit::WedTileEntry entry;
        // Each entry owns one lookup slot. For k = 3 it starts at slot 3, which holds tile 13, and
        // its secondary is 103; the separate ranges keep the two from being mixed up.
        entry.lookupStart = k;
        entry.secondary = int16_t(100 + k);
        ground.entries.push_back(entry);
        ground.lookup.push_back(uint16_t(10 + k));
    }
    const std::vector<datakit::WedDoor> doors = {{"DOOR01", {1, 2}, {0x00, 0x02}, {0x00}}, {"BRIDGE", {5}, {}, {0x02}}};
    return {datakit::WedFile({ground}, doors), datakit::WedFile({ground}, doors, false),
            datakit::WedFile({datakit::WedOverlay{2, 2, "SMALL"}}, 3)};
}

Seeds TileMapSeeds()
{
    datakit::WedOverlay ground{4, 2, "GRND"};
    for (uint16_t k = 0; k < 8; ++k) {
        datakit::WedTileEntry entry;
        entry.lookupStart = k;
        // The counts cycle 1, 2, 3, so entries share lookup slots: entry 2 covers slots 2, 3 and
        // 4.
        entry.tileCount = uint16_t(1 + k % 3);
        // Cycles through 0 to 3, giving every combination of the two lowest bits.
        entry.overlayMask = uint8_t(k & 3);
        ground.entries.push_back(entry);
        ground.lookup.push_back(uint16_t(k));
    }
    datakit::WedOverlay water{1, 1, "WATER"};
    datakit::WedWalls walls;
    walls.polygons = {{0x1, {{100, 300}, {300, 200}, {300, 50}, {100, 50}}}, {0x6, {{0, 0}, {9, 0}, {9, 9}, {0, 9}}}};
    walls.groups = {{0, 1}, {1}};
    return {datakit::WedFile({ground, water}, {}, walls), datakit::WedFile({ground}, 2)};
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
    Seeds seeds = {datakit::EffectFile(knock), datakit::EffectFile(apply), datakit::EffectRecord264(knock)};
    // One effect of each family of classes, with dice and the extra fields
    // set, then the damaged forms the reader refuses.
    for (uint32_t opcode : {44u, 0u, 96u, 12u, 13u, 39u, 218u, 25u, 7u, 53u, 187u, 331u, 151u, 146u, 206u, 58u,
                            232u, 122u, 124u, 338u, 126u, 32u, 18u}) {
        // Made anew for each opcode, so the seeds differ in the opcode alone and nothing carries
        // over.
        datakit::EffectFileData e;
        e.opcode = opcode;
        e.param2 = 1;
        e.diceCount = 2;
        e.diceSize = 6;
        e.timing = 3;
        e.duration = 10;
        e.resource = "knock";
        e.resource2 = "res2";
        e.variableName = "LOCAL_NAME";
        e.param3 = 3;
        seeds.push_back(datakit::EffectFile(e));
    }
    const std::string record = datakit::EffectRecord264(apply);
    // The same record goes under two other signatures, so only the header sets these apart from a
    // good file.
    seeds.push_back(datakit::EffectFileRaw("EFF V1.0", record));
    seeds.push_back(datakit::EffectFileRaw("EFX V2.0", record));
    // Keeps the first 271 bytes, cutting the file short.
    seeds.push_back(datakit::EffectFile(apply).substr(0, 271));
    datakit::EffectFileData gap;
    gap.opcode = 350;
    seeds.push_back(datakit::EffectFile(gap));
    return seeds;
}

} // namespace fuzzseeds
