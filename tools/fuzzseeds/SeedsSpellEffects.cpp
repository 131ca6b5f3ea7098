#include "tools/datakit/EffectFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The spell-casting, protection and dispel effects with the parameters
// their branches read: levels, buttons and spell types in range, at their
// ends and beyond; memorisation by level and by bit; protections that wear
// off with levels left and spent; and dispels of every mode and item word
// among dispellable, kept and school-marked effects, some of them ahead of
// the dispel in the list.
void AppendSpellEffectSeeds(Seeds& seeds)
{
    auto effect = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t timing, uint32_t power = 0,
                     uint32_t school = 0, uint32_t flags = 0, const char* resource = "") {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.timing = timing;
        data.duration = 5;
        data.power = power;
        data.school = school;
        data.secondaryType = school;
        data.flags = flags;
        data.casterLevel = power * 2;
        data.resource = resource;
        data.sourceType = 1;
        data.sourceResource = "SPWI101";
        return datakit::EffectRecord264(data);
    };
    static constexpr uint32_t kCasting[] = {42, 62, 144, 145, 146, 147, 148, 171, 172, 214,
                                            244, 261, 279, 311, 326, 366};
    static constexpr uint32_t kProtections[] = {83,  100, 101, 102, 197, 198, 199, 200, 201, 202, 203, 204, 205,
                                                206, 207, 219, 223, 225, 226, 227, 228, 259, 266, 318, 324};
    for (const auto* opcodes : {&kCasting[0], &kProtections[0]}) {
        const size_t count = opcodes == kCasting ? std::size(kCasting) : std::size(kProtections);
        std::string table(1, '\0');
        for (size_t i = 0; i < count; ++i)
            for (uint32_t param : {0u, 1u, 3u, 9u, 10u, 16u, 0x200u, 0xFFFFFFFFu})
                table += effect(opcodes[i], param, param == 0x200 ? 0x200 : param, i % 2 == 0 ? 0 : 1, param % 10,
                                2, 0, param == 3 ? "SPWI101" : "");
        seeds.push_back(table);
    }
    std::string dispels(1, '\0');
    for (uint32_t flags : {0u, 1u})
        for (uint32_t timing : {0u, 9u})
            dispels += effect(291, 0, 1, timing, 3, 2, flags) + effect(112, 0, 0, timing, 5, 2, flags);
    for (uint32_t opcode : {58u, 220u, 221u, 229u, 230u})
        for (uint32_t param2 : {0u, 1u, 2u, 0x10000u, 0x20001u, 0x30002u, 0xFFFFFFFFu})
            dispels += effect(opcode, 4, param2, 0, 1, 2, 1) + effect(291, 0, 1, 0, 3, 2, 1);
    seeds.push_back(dispels);
}

} // namespace fuzzseeds
