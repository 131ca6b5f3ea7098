#include "tools/datakit/EffectFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <iterator>

namespace fuzzseeds {

// The movement and displacement effects with the parameters their branches
// read: every teleport and push direction, spells and items as sources (the
// resistance scaling), sure and plain snares, mazes with and without their
// rolled time, familiars' imprisonment by special value, far and negative
// points and strengths.
void AppendMovementEffectSeeds(Seeds& seeds)
{
    auto effect = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t timing, const char* source,
                     uint32_t special) {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.timing = timing;
        data.duration = 4;
        data.resource = opcode == 186 ? "AR0100" : "SNARE01";
        data.sourceResource = source;
        data.special = special;
        data.sourceX = int32_t(param1 % 700);
        data.sourceY = int32_t(param2 * 37 % 500);
        data.targetX = int32_t(param1 * 3 % 900) - 50;
        data.targetY = int32_t(param2 * 11 % 600);
        return datakit::EffectRecord264(data);
    };
    static constexpr uint32_t kOpcodes[] = {110, 124, 184, 186, 211, 213, 222, 231, 235, 252, 274, 298};
    static constexpr uint32_t kParams[] = {0u, 1u, 2u, 3u, 4u, 5u, 20u, 100u, 0x7FFFu, 0x80000000u, 0xFFFFFFFFu};
    std::string table(1, '\0');
    for (size_t i = 0; i < std::size(kOpcodes); ++i)
        for (size_t j = 0; j < std::size(kParams); ++j)
            table += effect(kOpcodes[i], kParams[(j + i) % std::size(kParams)], kParams[j], j % 3 == 0 ? 1 : 0,
                            j % 2 == 0 ? "SPCL910" : "DART01", uint32_t(j % 4));
    seeds.push_back(table);
}

} // namespace fuzzseeds
