/*
 * Derives two outputs from fixed tables of animals, one table for the village and one for the
 * riverbank: actor records that place the animals in an area, and creature files. A row's resref
 * ties the two together, since the actor record carries it as text and the creature file is named
 * after it in lower case. The script name also goes into both, so a new row needs no other change
 * here to get its actor and its file.
 */
#include "tools/mkinstall/SampleWildlife.h"

#include "tools/mkinstall/SampleCreatures.h"

#include "tools/datakit/CreatureFileWriter.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mkinstall {

const std::vector<SampleAnimal>& SampleVillageAnimals()
{
    // The birds face east, across the village; the horse faces the chest,
    // the dog the way to the clearing, the ox south of the chest the clearing,
    // the stag north of the clearing the villager.
    static const std::vector<SampleAnimal> animals = {
        {"Lark", "LARK", 600, kAnimBird, 320, 80, 12},
        {"Swift", "SWIFT", 601, kAnimBird, 392, 150, 12},
        {"Horse", "HORSE", 602, kAnimHorse, 344, 336, 12},
        {"Dog", "DOG", 603, kAnimDog, 600, 300, 3},
        {"Ox", "OX", 607, kAnimOx, 480, 370, 10},
        {"Stag", "STAG", 608, kAnimStag, 596, 196, 6},
    };
    return animals;
}

const std::vector<SampleAnimal>& SampleRiverbankAnimals()
{
    static const std::vector<SampleAnimal> animals = {
        {"Gull", "GULL", 604, kAnimBird, 420, 60, 4},
        {"Tern", "TERN", 605, kAnimBird, 372, 110, 4},
        {"Warden", "WARDEN", 606, kAnimBeast, 700, 480, 4},
    };
    return animals;
}

namespace {

std::vector<datakit::AreaRecord> Actors(const std::vector<SampleAnimal>& animals)
{
    std::vector<datakit::AreaRecord> actors;
    for (const SampleAnimal& a : animals) {
        datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
        // The same point goes into both coordinate pairs: Lark has 320, 80 at 0x20 and again at
        // 0x24. The resref gets a width of 8, so a table entry must not be longer than that.
        actor.Text(0, a.scriptName, 32).I16(0x20, a.x).I16(0x22, a.y).I16(0x24, a.x).I16(0x26, a.y);
        actor.U16(0x34, a.facing).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, a.resref, 8);
        actors.push_back(actor);
    }
    return actors;
}

} // namespace

std::vector<datakit::AreaRecord> SampleVillageAnimalActors() { return Actors(SampleVillageAnimals()); }

std::vector<datakit::AreaRecord> SampleRiverbankAnimalActors() { return Actors(SampleRiverbankAnimals()); }

std::vector<SampleAreaFile> SampleWildlifeFiles()
{
    std::vector<SampleAreaFile> files;
    std::vector<SampleAnimal> all = SampleVillageAnimals();
    // Appends to a copy, so the shared village table keeps its own six rows for the actor records.
    all.insert(all.end(), SampleRiverbankAnimals().begin(), SampleRiverbankAnimals().end());
    for (const SampleAnimal& a : all) {
        datakit::CreatureFile animal;
        animal.name = animal.apparentName = a.name;
        animal.scriptName = a.scriptName;
        animal.ea = 128;  // neutral
        animal.animation = a.animation;
        // By kind: Lark gets 3, Warden 60, and the horse, dog, ox and stag 12.
        animal.hitPoints = animal.maxHitPoints = a.animation == kAnimBird ? 3 : a.animation == kAnimBeast ? 60 : 12;
        std::string file = a.resref;
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char may hold.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // The beast walks its beat by its own script (data/sample/scripts).
        if (a.animation == kAnimBeast)
            animal.scripts[0] = a.resref;
        files.push_back({file + ".cre", datakit::WriteCreatureFile(animal)});
    }
    return files;
}

} // namespace mkinstall
