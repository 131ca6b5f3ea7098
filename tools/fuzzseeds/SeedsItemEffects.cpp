#include "tools/datakit/EffectFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The item, flag and marker effects with the parameters their branches
// read: kinds and slots in and out of range, the weapon flag rows, the
// scripting words and spell states at their bounds, replacements into every
// slot number and one beyond either end, and wrappers naming wrappers.
void AppendItemEffectSeeds(Seeds& seeds)
{
    auto effect = [](uint32_t opcode, uint32_t param1, uint32_t param2, uint32_t timing, const char* resource = "",
                     uint32_t special = 0) {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.timing = timing;
        data.duration = 5;
        data.resource = resource;
        data.resource2 = "SWORD01";
        data.resource3 = "RING01";
        data.special = special;
        data.sourceResource = "SPWI101";
        return datakit::EffectRecord264(data);
    };
    static constexpr uint32_t kItemOpcodes[] = {26,  111, 112, 113, 120, 122, 123, 125, 149, 150, 177, 180, 181,
                                                182, 183, 243, 248, 249, 255, 264, 283, 302, 319, 345};
    static constexpr uint32_t kFlagOpcodes[] = {56,  57,  165, 188, 194, 251, 270, 280, 282, 291, 292,
                                                293, 294, 297, 300, 303, 308, 310, 321, 322, 328, 334,
                                                337, 338, 340, 341, 360, 361};
    for (const auto* opcodes : {&kItemOpcodes[0], &kFlagOpcodes[0]}) {
        const size_t count = opcodes == kItemOpcodes ? std::size(kItemOpcodes) : std::size(kFlagOpcodes);
        std::string table(1, '\0');
        for (size_t i = 0; i < count; ++i)
            for (uint32_t param2 : {0u, 1u, 2u, 8u, 9u, 12u, 44u, 45u, 0x10019u, 0xFFFFFFFFu})
                table += effect(opcodes[i], param2 == 8 ? 0x30 : 3, param2, i % 3 == 0 ? 1 : (i % 3 == 1 ? 0 : 4096),
                                "SWORD01", param2 % 3);
        seeds.push_back(table);
    }
    std::string replaces(1, '\0');
    for (int32_t slot = -2; slot <= 40; ++slot)
        replaces += effect(143, uint32_t(slot), 0, slot % 2 == 0 ? 1 : 0, "RING01");
    seeds.push_back(replaces);
    std::string wrappers(1, '\0');
    for (uint32_t opcode : {177u, 283u, 182u, 183u})
        for (const char* file : {"WRAPPOIS", "WRAPWRAP", "SELFWRAP"})
            wrappers += effect(opcode, 0, opcode == 183 ? 7 : 8, 0, file);
    seeds.push_back(wrappers);
}

} // namespace fuzzseeds
