/*
 * Describes a small spawn setup as INI sections and renders section lists to text through
 * WriteIni, so a caller can alter the sections in between.
 */
#include "tools/datakit/SpawnIniWriter.h"

namespace datakit {

std::string WriteSpawnIni(const std::vector<SpawnIniSection>& sections)
{
    return WriteIni(sections);
}

std::vector<SpawnIniSection> SimpleSpawnIni(const std::string& creature, int count, int x, int y, int interval)
{
    // Sections refer to each other by name, so renaming "pack" or a list means changing each
    // mention. The point (100, 200) becomes "[100,200:2]".
    return {
        {"spawn_main", {{"events", "periodic"}, {"enter", "arrive"}, {"exit", "leave"}}},
        {"periodic", {{"critters", "pack"}, {"interval", std::to_string(interval)}}},
        {"arrive", {{"critters", "pack"}}},
        {"leave", {{"critters", "pack"}}},
        {"pack",
         {{"spec", "[0]"},
          {"spec_qty", "1000"},
          {"create_qty", std::to_string(count)},
          {"cre_file", creature},
          {"spawn_point", "[" + std::to_string(x) + "," + std::to_string(y) + ":2]"}}},
    };
}

} // namespace datakit
