#pragma once
// The sample area "AR0100" around the sample tile map: its area file with
// one creature, one door and one container, and its light, height and
// search bitmaps.

#include <string>
#include <vector>

namespace mkinstall {

struct SampleAreaFile {
    std::string fileName;  // lower case with extension, for the override folder
    std::string bytes;
};

std::vector<SampleAreaFile> SampleAreaFiles();

} // namespace mkinstall
