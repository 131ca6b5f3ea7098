#include "tools/datakit/EffectFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <iterator>

namespace fuzzseeds {

// The level, drain, restoration and proficiency effects and the raises,
// kills, swaps and static charges, with the parameters their branches read:
// drains that kill and that do not, level modes past their ends, proficiency
// adds inside and outside the range, kills by every field and charges with
// and without a spell name, dice and a level.
void AppendLevelEffectSeeds(Seeds& seeds)
{
    auto effect = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t timing, const char* resource,
                     uint32_t special) {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.timing = timing;
        data.duration = 5;
        data.resource = resource;
        data.special = special;
        data.diceCount = param1 % 7;
        data.diceSize = 6;
        data.param3 = param1 * 3;
        data.param4 = param1 * 1000;
        data.sourceResource = param2 % 2 == 0 ? "SPWI4" : "SPWI4XYZ";
        return datakit::EffectRecord264(data);
    };
    static constexpr uint32_t kOpcodes[] = {96, 216, 224, 233, 313, 32, 304, 55, 238, 209, 343, 333};
    static constexpr uint32_t kParams[] = {0u,  1u,   2u,   3u,       8u,       9u,      10u,
                                           50u, 255u, 95u,  0x10059u, 0x1002Fu, 0x10u, 0xFFFFFFFFu};
    std::string table(1, '\0');
    for (size_t i = 0; i < std::size(kOpcodes); ++i)
        for (uint32_t param : kParams)
            table += effect(kOpcodes[i], param == 50 ? 1u : param, param, i % 2 == 0 ? 1 : 0,
                            param % 3 == 0 ? "SPWI4B" : "", param % 5);
    seeds.push_back(table);
    std::string drains(1, '\0');
    for (uint32_t levels : {1u, 3u, 10u, 60u, 0x7FFFFFFFu})
        drains += effect(216, levels, 0, 0, "", 0);
    drains += effect(224, 0, 0, 1, "", 0);
    seeds.push_back(drains);
}

} // namespace fuzzseeds
