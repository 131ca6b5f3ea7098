#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The conditions, their cures and the protective states, with the param2
// values their classes choose by (charm types with and without text, hold
// selections, haste kinds, attached visuals), dice for the rolled ones, for
// a while, for good and kept on export, in both record forms.
void AppendConditionEffectSeeds(Seeds& seeds)
{
    static constexpr uint16_t kOpcodes[] = {2,   3,   4,   5,   16,  20,  24,  38,  39,  40,  45,  46,  47,
                                            48,  74,  75,  76,  77,  80,  81,  109, 128, 136, 161, 162, 163,
                                            164, 175, 185, 210, 212, 217, 241, 242, 245, 246, 247, 317, 63,
                                            64,  65,  69,  70,  116, 119, 153, 154, 155, 156, 157, 158, 159,
                                            160, 193, 218, 314};
    static constexpr uint32_t kParam2[] = {0, 1, 2, 3, 8, 9, 1001, 1006};
    static constexpr uint16_t kTimings[] = {0, 1, 9, 4};
    for (const uint16_t opcode : kOpcodes) {
        std::string full(1, '\0');
        std::string item(1, '\x01');
        for (uint32_t mode = 0; mode < 8; ++mode) {
            datakit::EffectFileData effect;
            effect.opcode = opcode;
            effect.param1 = mode % 2 == 0 ? 0x00060002 : mode;
            effect.param2 = kParam2[mode];
            effect.timing = kTimings[mode % 4];
            effect.duration = 5 + mode;
            effect.special = mode == 5 ? 77 : 0;
            effect.diceCount = mode == 7 ? 300 : mode % 3;
            effect.diceSize = 4;
            effect.resource = mode % 2 == 0 ? "SPGLOBE" : "";
            full += datakit::EffectRecord264(effect);

            datakit::EffectRecord record;
            record.opcode = opcode;
            record.param1 = effect.param1;
            record.param2 = effect.param2;
            record.timing = uint16_t(effect.timing);
            record.duration = effect.duration;
            record.special = effect.special;
            record.diceCount = effect.diceCount;
            record.diceSize = 4;
            item += datakit::EffectRecordBytes(record);
        }
        seeds.push_back(full);
        seeds.push_back(item);
    }
}

} // namespace fuzzseeds
