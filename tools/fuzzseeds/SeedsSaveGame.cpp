// Game files as a save description reads them.

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <cstring>

namespace fuzzseeds {

// Game files as a save description reads them: one party member whose
// creature data lies in the file, with and without chapter variables.
Seeds SaveGameInfoSeeds()
{
    auto game = [](bool variables, const char* creatureName) {
        datakit::CreatureFile creature;
        creature.name = 5;
        creature.portraitSmall = "PORTS";
        const std::string data = datakit::WriteCreatureFile(creature);
        std::string file(180 + 352, '\0');
        auto u32 = [&file](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
        std::memcpy(file.data(), "GAMEV2.0", 8);
        u32(8, 120);
        u32(0x20, 180);
        u32(0x24, 1);
        std::memcpy(file.data() + 180 + 0x0C, creatureName, strlen(creatureName));
        u32(180 + 0x04, uint32_t(file.size()));
        u32(180 + 0x08, uint32_t(data.size()));
        u32(180 + 0xF0, 60);
        file += data;
        if (variables) {
            u32(0x38, uint32_t(file.size()));
            u32(0x3C, 2);
            for (const char* name : {"CHAPTER", "KARSDELL"}) {
                std::string record(84, '\0');
                std::memcpy(record.data(), name, strlen(name));
                record[0x28] = 3;
                file += record;
            }
        }
        return file;
    };
    return {game(true, "*ONE"), game(false, ""), game(true, "NAMED")};
}

} // namespace fuzzseeds
