#pragma once
// The sample area "AR0100" around the sample tile map: its area file with
// one creature, a locked door, a chest, a pile holding the door's key and a
// bridge that scripts raise and lower, its light, height and search bitmaps
// and the items it holds.

#include <string>
#include <vector>

namespace mkinstall {

struct SampleAreaFile {
    std::string fileName;  // lower case with extension, for the override folder
    std::string bytes;
};

std::vector<SampleAreaFile> SampleAreaFiles();

} // namespace mkinstall
