#pragma once
// The animals of the sample's village besides the cow: the birds that fly
// over it, a horse by the chest and the villager's dog; their creature
// files and the area file's actor records that put them there.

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

std::vector<datakit::AreaRecord> SampleVillageAnimalActors();
std::vector<SampleAreaFile> SampleWildlifeFiles();

} // namespace mkinstall
