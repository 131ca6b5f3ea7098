#pragma once
// The birds that fly over the sample's village: their creature files and
// the area file's actor records that put them there.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"

#include <vector>

namespace mkinstall {

// Where the birds fly, east of the wall.
struct SampleBird {
    const char* scriptName;
    const char* resref;
    uint32_t name;  // string reference
    int16_t x, y;
};
const std::vector<SampleBird>& SampleVillageBirds();

std::vector<datakit::AreaRecord> SampleVillageBirdActors();
std::vector<SampleAreaFile> SampleWildlifeFiles();

} // namespace mkinstall
