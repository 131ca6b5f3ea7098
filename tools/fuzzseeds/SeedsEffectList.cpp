#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// Effect tables behind the byte that picks their form: 264-byte records of
// every timing the lists treat apart (running, waiting, equipped, kept on
// export), a wrapper naming an effect file and a poison, whole and cut; and
// 48-byte records of an old creature file.
Seeds EffectListSeeds()
{
    auto full = [](uint32_t opcode, uint32_t timing, uint32_t duration, const char* resource = "") {
        datakit::EffectFileData effect;
        effect.opcode = opcode;
        effect.timing = timing;
        effect.duration = duration;
        effect.param1 = 3;
        effect.resource = resource;
        effect.sourceResource = "SPWI101";
        return datakit::EffectRecord264(effect);
    };
    auto item = [](uint16_t opcode, uint16_t timing, uint32_t duration) {
        datakit::EffectRecord effect;
        effect.opcode = opcode;
        effect.timing = timing;
        effect.duration = duration;
        return datakit::EffectRecordBytes(effect);
    };
    const std::string table = full(0, 0, 3) + full(0, 4096, 100) + full(1, 6, 50) + full(0, 2, 0) + full(0, 9, 0)
                              + full(177, 0, 60, "WRAPPOIS") + full(25, 0, 60) + full(350, 0, 0);
    // Hits of every mode and type, with dice, drains and saves for half,
    // and deaths of every kind, with the two flags a death reads.
    auto damage = [](uint32_t param1, uint32_t param2, uint32_t dice, uint32_t special, uint32_t timing) {
        datakit::EffectFileData effect;
        effect.opcode = 12;
        effect.param1 = param1;
        effect.param2 = param2;
        effect.diceCount = dice;
        effect.diceSize = 6;
        effect.special = special;
        effect.saveType = special == 0x100 ? 0x1 : 0;
        effect.timing = timing;
        return datakit::EffectRecord264(effect);
    };
    auto death = [](uint32_t kind, uint32_t timing) {
        datakit::EffectFileData effect;
        effect.opcode = 13;
        effect.param2 = kind;
        effect.timing = timing;
        return datakit::EffectRecord264(effect);
    };
    std::string hits;
    const uint32_t types[] = {0x0,      0x10000,  0x20000,   0x40000,   0x80000,   0x100000, 0x200000,
                              0x400000, 0x800000, 0x1000000, 0x2000000, 0x4000000, 0x8000000, 0x30000};
    for (uint32_t i = 0; i < sizeof types / sizeof types[0]; ++i)
        hits += damage(8, types[i] | (i % 5), 2, i % 3 == 0 ? 0x100 : (i % 4 == 1 ? 1 : 0), 0);
    hits += damage(70000, 0, 300, 8, 1) + damage(0xFFFFFFF0u, 0x80000, 0, 16, 0) + damage(5, 0, 1, 2, 0);
    std::string deaths = full(295, 0, 30) + full(367, 0, 30) + full(0, 9, 0);
    for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 8u, 16u, 32u, 64u, 128u, 256u, 512u, 1024u})
        deaths += death(kind, kind == 3 ? 1 : 0);
    Seeds seeds = {
        std::string(1, '\0') + hits,
        std::string(1, '\0') + hits.substr(0, 264 * 3) + deaths,
        std::string(1, '\0') + table,
        std::string(1, '\0') + table.substr(0, 600),
        std::string(1, '\x01') + item(0, 0, 20) + item(0, 9, 0) + item(177, 1, 0) + item(25, 0, 5),
        std::string(1, '\x01') + item(1, 2, 0).substr(0, 47),
    };
    // Poisons, diseases, regeneration and repeating effects of every row,
    // slowed and not, with their cures and the slowing of poisons.
    auto ticking = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t timing, uint32_t param4) {
        datakit::EffectFileData effect;
        effect.opcode = opcode;
        effect.param1 = param1;
        effect.param2 = param2;
        effect.param4 = param4;
        effect.timing = timing;
        effect.duration = 20;
        effect.special = param2 % 4 == 0 ? 6 : 0;
        effect.resource = opcode == 272 ? "WRAPPOIS" : "";
        return datakit::EffectRecord264(effect);
    };
    std::string ticks;
    for (uint32_t row = 0; row < 15; ++row)
        ticks += ticking(78, row % 3, row, row % 2, row % 3);
    for (uint32_t row = 0; row < 6; ++row)
        ticks += ticking(25, 4, row, row % 2, row % 3) + ticking(98, 3, row, row % 2, 0) + ticking(272, 2, row, 0, row % 2);
    ticks += ticking(329, 2, 0, 1, 0) + ticking(329, 0, 0, 1, 0) + ticking(11, 0, 0, 1, 0) + ticking(79, 0, 0, 1, 0);
    seeds.push_back(std::string(1, '\0') + ticks);
    AppendStatisticEffectSeeds(seeds);
    AppendCombatEffectSeeds(seeds);
    AppendConditionEffectSeeds(seeds);
    AppendItemEffectSeeds(seeds);
    AppendLookEffectSeeds(seeds);
    AppendSpellEffectSeeds(seeds);
    AppendLevelEffectSeeds(seeds);
    AppendSummoningEffectSeeds(seeds);
    AppendScriptWorldEffectSeeds(seeds);
    AppendMovementEffectSeeds(seeds);
    return seeds;
}

} // namespace fuzzseeds
