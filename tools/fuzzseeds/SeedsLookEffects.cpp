#include "tools/datakit/EffectFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The colour, visual and appearance effects with the parameters their
// branches read: every location, the pulse periods, the spell-hit and
// damage-visual tables past their ends, the visual modes, the float-text
// modes, override kinds, sex-change modes and polymorph forms named or not.
void AppendLookEffectSeeds(Seeds& seeds)
{
    auto effect = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t timing, const char* resource) {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.timing = timing;
        data.duration = 5;
        data.resource = resource;
        data.resource2 = "PORTRT0";
        data.special = param2 % 13;
        data.sourceResource = "SPWI101";
        return datakit::EffectRecord264(data);
    };
    static constexpr uint32_t kColorOpcodes[] = {7,   8,   9,   41,  50,  51,  52,  61,  66,  114, 121, 138, 139, 140,
                                                 141, 142, 169, 170, 174, 215, 240, 267, 269, 296, 327, 330, 335, 336};
    static constexpr uint32_t kAppearanceOpcodes[] = {14,  43,  53,  71,  103, 107, 134,
                                                      135, 287, 290, 299, 315, 342, 365};
    static constexpr uint32_t kParams[] = {0u, 1u, 2u, 3u, 4u, 12u, 32u, 39u, 44u, 79u, 255u, 0x105u, 0xA00FFu,
                                           0x3005u, 0xFFFFFFFFu};
    for (const auto* opcodes : {&kColorOpcodes[0], &kAppearanceOpcodes[0]}) {
        const size_t count = opcodes == kColorOpcodes ? std::size(kColorOpcodes) : std::size(kAppearanceOpcodes);
        std::string table(1, '\0');
        for (size_t i = 0; i < count; ++i)
            for (uint32_t param2 : kParams)
                table += effect(opcodes[i], param2 == 255 ? 0x80808000u : param2 ^ 0x6010u, param2,
                                i % 3 == 0 ? 1 : (i % 3 == 1 ? 0 : 4096), param2 % 2 == 0 ? "SPWARDS" : "");
        seeds.push_back(table);
    }
}

} // namespace fuzzseeds
