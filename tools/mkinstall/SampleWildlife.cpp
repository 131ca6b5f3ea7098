#include "tools/mkinstall/SampleWildlife.h"

#include "tools/mkinstall/SampleCreatures.h"

#include "tools/datakit/CreatureFileWriter.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mkinstall {

const std::vector<SampleBird>& SampleVillageBirds()
{
    static const std::vector<SampleBird> birds = {
        {"Lark", "LARK", 600, 320, 80},
        {"Swift", "SWIFT", 601, 392, 150},
    };
    return birds;
}

std::vector<datakit::AreaRecord> SampleVillageBirdActors()
{
    std::vector<datakit::AreaRecord> actors;
    for (const SampleBird& b : SampleVillageBirds()) {
        datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
        // Facing east, across the village.
        actor.Text(0, b.scriptName, 32).I16(0x20, b.x).I16(0x22, b.y).I16(0x24, b.x).I16(0x26, b.y);
        actor.U16(0x34, 12).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, b.resref, 8);
        actors.push_back(actor);
    }
    return actors;
}

std::vector<SampleAreaFile> SampleWildlifeFiles()
{
    std::vector<SampleAreaFile> files;
    for (const SampleBird& b : SampleVillageBirds()) {
        datakit::CreatureFile bird;
        bird.name = bird.apparentName = b.name;
        bird.scriptName = b.scriptName;
        bird.ea = 128;  // neutral
        bird.animation = kAnimBird;
        bird.hitPoints = bird.maxHitPoints = 3;
        std::string file = b.resref;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        files.push_back({file + ".cre", datakit::WriteCreatureFile(bird)});
    }
    return files;
}

} // namespace mkinstall
