#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// Effect tables behind the byte that picks their form: 264-byte records of
// every timing the lists treat apart (running, waiting, equipped, kept on
// export), a wrapper naming an effect file and a poison, whole and cut; and
// 48-byte records of an old creature file.
Seeds EffectListSeeds()
{
    auto full = [](uint32_t opcode, uint32_t timing, uint32_t duration, const char* resource = "") {
        datakit::EffectFileData effect;
        effect.opcode = opcode;
        effect.timing = timing;
        effect.duration = duration;
        effect.param1 = 3;
        effect.resource = resource;
        effect.sourceResource = "SPWI101";
        return datakit::EffectRecord264(effect);
    };
    auto item = [](uint16_t opcode, uint16_t timing, uint32_t duration) {
        datakit::EffectRecord effect;
        effect.opcode = opcode;
        effect.timing = timing;
        effect.duration = duration;
        return datakit::EffectRecordBytes(effect);
    };
    const std::string table = full(0, 0, 3) + full(0, 4096, 100) + full(1, 6, 50) + full(0, 2, 0) + full(0, 9, 0)
                              + full(177, 0, 60, "WRAPPOIS") + full(25, 0, 60) + full(350, 0, 0);
    Seeds seeds = {
        std::string(1, '\0') + table,
        std::string(1, '\0') + table.substr(0, 600),
        std::string(1, '\x01') + item(0, 0, 20) + item(0, 9, 0) + item(177, 1, 0) + item(25, 0, 5),
        std::string(1, '\x01') + item(1, 2, 0).substr(0, 47),
    };
    AppendStatisticEffectSeeds(seeds);
    return seeds;
}

} // namespace fuzzseeds
