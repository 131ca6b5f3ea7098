#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The statistic modifier and hit-point effects in every mode they know and
// one beyond, for good, for a while and kept on export, in both record
// forms: tables the effect list steps as a statistics pass does.
void AppendStatisticEffectSeeds(Seeds& seeds)
{
    static constexpr uint16_t kOpcodes[] = {6,   10,  15,  19,  21,  22,  23,  27,  28,  29,  30,  31,  33,  34,
                                            35,  36,  37,  44,  49,  59,  84,  85,  86,  87,  88,  89,  90,  91,
                                            92,  93,  94,  95,  97,  104, 105, 106, 108, 166, 173, 275, 276, 277,
                                            323, 325, 346, 17,  18,  195, 208};
    static constexpr uint16_t kTimings[] = {0, 1, 9};
    for (const uint16_t opcode : kOpcodes) {
        std::string full(1, '\0');
        std::string item(1, '\x01');
        for (uint32_t mode = 0; mode <= 7; ++mode) {
            datakit::EffectFileData effect;
            effect.opcode = opcode;
            effect.param1 = mode % 2 == 0 ? 7 : uint32_t(-300);
            // Heals try the raise and cure bits too.
            effect.param2 = opcode == 17 && mode >= 4 ? (mode - 4) | 0x30000 : mode;
            effect.timing = kTimings[mode % 3];
            effect.duration = 5;
            effect.special = mode == 7 ? 12 : mode;
            effect.diceCount = mode % 3;
            effect.diceSize = 6;
            effect.param3 = mode - 1;
            full += datakit::EffectRecord264(effect);

            datakit::EffectRecord record;
            record.opcode = opcode;
            record.param1 = effect.param1;
            record.param2 = effect.param2;
            record.timing = uint16_t(effect.timing);
            record.duration = 5;
            record.special = effect.special;
            record.diceCount = effect.diceCount;
            record.diceSize = 6;
            item += datakit::EffectRecordBytes(record);
        }
        seeds.push_back(full);
        seeds.push_back(item);
    }
}

} // namespace fuzzseeds
