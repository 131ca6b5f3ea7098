#pragma once
// The animals of the sample's village besides the cow (the birds that fly
// over it, a horse by the chest and the villager's dog) and of the
// riverbank (birds and the beast of the multi-part kind): their creature
// files and the area files' actor records that put them there.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"

#include <vector>

namespace mkinstall {

// Where they stand or fly, east of the wall.
struct SampleAnimal {
    const char* scriptName;
    const char* resref;
    uint32_t name;  // string reference
    uint16_t animation;
    int16_t x, y;
    uint16_t facing;
};
const std::vector<SampleAnimal>& SampleVillageAnimals();
// On the riverbank: two birds over the river and the beast that guards its
// south-east corner.
const std::vector<SampleAnimal>& SampleRiverbankAnimals();

std::vector<datakit::AreaRecord> SampleVillageAnimalActors();
std::vector<datakit::AreaRecord> SampleRiverbankAnimalActors();
std::vector<SampleAreaFile> SampleWildlifeFiles();

} // namespace mkinstall
