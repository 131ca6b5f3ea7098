#pragma once
// A handful of area files, sound and damaged, as seeds for fuzzing the
// area reader.

#include <string>
#include <vector>

namespace datakit {

std::vector<std::string> SampleAreaFiles();

} // namespace datakit
