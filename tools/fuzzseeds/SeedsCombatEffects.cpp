#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The combat bonus, movement, speed and casting effects in every mode they
// know and past their last one, for good, for a while and kept on export,
// with the special value, param3 and param4 that pick opponents, slots and
// modal states, and slot and source fields that lists keep; in both record
// forms.
void AppendCombatEffectSeeds(Seeds& seeds)
{
    static constexpr uint16_t kOpcodes[] = {0,   1,   54,  73,  129, 130, 131, 132, 133, 137, 167, 178, 179,
                                            250, 263, 278, 284, 285, 286, 288, 289, 301, 305, 306, 332, 344,
                                            362, 60,  99,  126, 176, 189, 190, 191, 262, 281, 363};
    static constexpr uint32_t kModes[] = {0, 1, 2, 3, 4, 5, 8, 9, 11, 16, 0xFFFFFFFFu};
    static constexpr uint16_t kTimings[] = {0, 1, 9, 2};
    for (const uint16_t opcode : kOpcodes) {
        std::string full(1, '\0');
        std::string item(1, '\x01');
        for (uint32_t i = 0; i < sizeof kModes / sizeof kModes[0]; ++i) {
            datakit::EffectFileData effect;
            effect.opcode = opcode;
            effect.param1 = i % 3 == 0 ? 150 : (i % 3 == 1 ? uint32_t(-120) : 0x1FE);
            effect.param2 = kModes[i];
            effect.timing = kTimings[i % 4];
            effect.duration = 5;
            effect.special = i % 4;
            effect.param3 = i % 5;
            effect.param4 = 0x10000 + i;
            effect.sourceResource = i % 2 == 0 ? "SPWI101" : "";
            effect.sourceSlot = i % 3 == 0 ? 35 : -1;
            effect.firstCall = i % 2;
            full += datakit::EffectRecord264(effect);

            datakit::EffectRecord record;
            record.opcode = opcode;
            record.param1 = effect.param1;
            record.param2 = effect.param2;
            record.timing = uint16_t(effect.timing);
            record.duration = 5;
            record.special = effect.special;
            item += datakit::EffectRecordBytes(record);
        }
        seeds.push_back(full);
        seeds.push_back(item);
    }
}

} // namespace fuzzseeds
