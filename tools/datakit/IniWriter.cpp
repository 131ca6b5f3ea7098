/*
 * Joins INI sections into one text without escaping, so a line break inside a value starts another
 * line.
 */
#include "tools/datakit/IniWriter.h"

namespace datakit {

std::string WriteIni(const std::vector<IniSection>& sections)
{
    std::string out;
    for (const IniSection& section : sections) {
        out += "[" + section.name + "]\n";
        for (const auto& [key, value] : section.keys)
            out += key + "=" + value + "\n";
    }
    return out;
}

} // namespace datakit
