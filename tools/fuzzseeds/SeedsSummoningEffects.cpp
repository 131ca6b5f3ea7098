#include "tools/datakit/EffectFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The summoning, familiar, replacement and copy effects with the values
// their branches read: every placement and side of a summoning, random
// tables by index and by name with dice and caster-level budgets, timers
// of every timing, visuals in and out of the visual table, the familiar's
// block upgraded and not, the fates of a replacement and each kind of copy
// and puppet.
void AppendSummoningEffectSeeds(Seeds& seeds)
{
    auto effect = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t timing, const char* resource = "",
                     uint32_t special = 0, const char* resource2 = "") {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.timing = timing;
        data.duration = 5;
        data.special = special;
        data.diceCount = 2;
        data.diceSize = 4;
        data.casterLevel = 3;
        data.resource = resource;
        data.resource2 = resource2;
        return datakit::EffectRecord264(data);
    };
    std::string summons(1, '\0');
    for (uint32_t param2 = 0; param2 < 7; ++param2)
        summons += effect(67, 0, param2, param2 % 2, "IMP", param2 == 1 ? 1 : 0, param2 == 2 ? "SPSUMGTE" : "");
    for (uint32_t param2 : {0u, 5u, 7u, 9u, 10u, 0xFFFFFFFFu})
        summons += effect(127, param2 % 3, param2, 0) + effect(331, 1, param2, 1, "", param2 % 4);
    summons += effect(127, 2, 0, 0, "MONSUM01") + effect(127, 0x7FFFFFFF, 0, 0, "", 0, "SPPLANAR");
    summons += effect(68, 1, 0, 4) + effect(68, 0, 0, 0, "SPGFLSH1") + effect(271, 0, 1, 10) + effect(271, 0, 0, 0);
    seeds.push_back(summons);

    std::string familiars(1, '\0');
    for (uint32_t param1 : {0u, 2u})
        familiars += effect(192, 0, 0, 1) + effect(196, param1, 0, 9);
    seeds.push_back(familiars);

    std::string copies(1, '\0');
    for (uint32_t param2 : {0u, 1u, 2u, 3u, 5u, 0xFFFFFFFFu})
        copies += effect(151, 0, param2, 0, "IMP") + effect(236, 0, param2, param2 % 2);
    copies += effect(151, 0, 0, 0, "NOSUCH") + effect(168, 0, 0, 0);
    for (uint32_t param1 : {0xFFFFFFFFu, 0u, 5u, 7u, 0x1FFFFu})
        copies += effect(237, param1, 3, 1);
    seeds.push_back(copies);
}

} // namespace fuzzseeds
