#pragma once
// The sample area "AR0100" and what stands in it: its area file (two
// villagers, the open door in the wall's doorway, a locked door whose key
// lies in a pile by the start, a chest, a bridge that scripts raise and
// lower, birdsong and a region), its light, height and search bitmaps, the
// creature files of the two party members and the villager, and the items
// and sounds they use.

#include <string>
#include <vector>

namespace mkinstall {

struct SampleAreaFile {
    std::string fileName;  // lower case with extension, for the override folder
    std::string bytes;
};

std::vector<SampleAreaFile> SampleAreaFiles();

} // namespace mkinstall
