#include "tools/datakit/EffectFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <iterator>
#include <string>

namespace fuzzseeds {

// The script, world, contingency and sequencer effects with the values
// their branches read: condition and target indices inside, at the end of
// and past their tables, special values as flags and as condition
// parameters, single use and reusable, start effects of every kind, fire
// effects with and without an originator, tracking and static ranges that
// are negative or huge, static operations 0 to 4 and past them.
void AppendScriptWorldEffectSeeds(Seeds& seeds)
{
    auto effect = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t special, uint32_t param3,
                     const char* resource) {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.special = special;
        data.param3 = param3;
        data.timing = param3 == 0 ? 0 : 1;
        data.duration = 5;
        data.resource = resource;
        data.resource2 = param3 == 0 ? "" : "SPWI102";
        data.resource3 = param1 % 2 == 0 ? "SPWI103" : "";
        data.sourceType = 1;
        data.sourceResource = "SPWI617";
        return datakit::EffectRecord264(data);
    };
    static constexpr uint32_t kContingencies[] = {232, 256, 234, 257, 258, 260};
    static constexpr uint32_t kWorld[] = {72,  82,  115, 117, 118, 152, 187, 239, 253, 254, 265,
                                          268, 273, 307, 309, 316, 320, 339};
    static constexpr uint32_t kParams[] = {0u, 1u, 2u, 10u, 21u, 22u, 0x20005u, 0x7FFFu, 0xFFFFFFFFu};
    for (const auto* opcodes : {&kContingencies[0], &kWorld[0]}) {
        const size_t count = opcodes == kContingencies ? std::size(kContingencies) : std::size(kWorld);
        std::string table(1, '\0');
        for (size_t i = 0; i < count; ++i)
            for (size_t p = 0; p < std::size(kParams); ++p)
                table += effect(opcodes[i], kParams[(p + 3) % std::size(kParams)], kParams[p],
                                p % 3 == 0 ? 0xF : kParams[p], uint32_t(p % 2), p % 4 == 0 ? "" : "SPWI101");
        seeds.push_back(table);
    }
}

} // namespace fuzzseeds
