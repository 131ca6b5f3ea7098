// Character files as an export writes them: the 100-byte header, then a
// creature image; one with the newer version and a full name, one of the
// first version, a dual-classed one and a fallen ranger.

#include "tools/datakit/CreatureFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <cstdint>
#include <cstring>

namespace fuzzseeds {

namespace {

std::string CharacterFile(const char* version, const std::string& name, const std::string& image)
{
    std::string file(100, '\0');
    std::memcpy(file.data(), version, 8);
    std::memcpy(file.data() + 8, name.data(), name.size() < 32 ? name.size() : 32);
    const uint32_t offset = 100;
    const uint32_t length = uint32_t(image.size());
    std::memcpy(file.data() + 40, &offset, 4);
    std::memcpy(file.data() + 44, &length, 4);
    return file + image;
}

} // namespace

Seeds CharacterFileSeeds()
{
    datakit::CreatureFile creature;
    creature.scriptName = "Seed";
    creature.xp = 3000000;
    const std::string image = datakit::WriteCreatureFile(creature);
    // A fighter/mage that started as a mage, and a fallen ranger of the
    // fighter class, for the import's dual-class and old-file rules.
    datakit::CreatureFile dual = creature;
    dual.klass = 7;
    dual.flags = 0x10;
    dual.levels = {5, 3, 0};
    datakit::CreatureFile fallen = creature;
    fallen.klass = 2;
    fallen.flags = 0x400;
    return {CharacterFile("CHR V2.0", "Seed", image),
            CharacterFile("CHR V2.1", "A name of thirty-two characters!", image),
            CharacterFile("CHR V1.0", "First", image),
            CharacterFile("CHR V2.0", "Dual", datakit::WriteCreatureFile(dual)),
            CharacterFile("CHR V1.0", "Fallen", datakit::WriteCreatureFile(fallen))};
}

} // namespace fuzzseeds
