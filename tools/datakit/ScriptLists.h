#pragma once
// A small set of the identifier lists the script compiler reads ("TRIGGER",
// "ACTION", "OBJECT" and the object-field lists), as name and text pairs,
// for tools and fuzz targets that need a working compiler.

#include <string>
#include <utility>
#include <vector>

namespace datakit {

std::vector<std::pair<std::string, std::string>> SampleScriptLists();

} // namespace datakit
