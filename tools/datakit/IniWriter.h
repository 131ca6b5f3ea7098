#pragma once
// INI texts: sections of key=value lines, written in the order given (a
// key may repeat; readers that keep file order see every line).

#include <string>
#include <utility>
#include <vector>

namespace datakit {

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

// "[name]\nkey=value\n..." for each section in turn.
std::string WriteIni(const std::vector<IniSection>& sections);

} // namespace datakit
