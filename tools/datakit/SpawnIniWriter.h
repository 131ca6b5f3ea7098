#pragma once
// Spawn INI texts: sections of key = value lines in the order given, as an
// area's spawn file holds them ("spawn_main", its lists and their entries).

#include "tools/datakit/IniWriter.h"

#include <string>
#include <vector>

namespace datakit {

using SpawnIniSection = IniSection;

std::string WriteSpawnIni(const std::vector<SpawnIniSection>& sections);

// A spawn file with one periodic list "periodic" (interval given), an
// enter list "arrive" and an exit list "leave", each with the one entry
// "pack" that makes `count` creatures of the file at the point.
std::vector<SpawnIniSection> SimpleSpawnIni(const std::string& creature, int count, int x, int y, int interval);

} // namespace datakit
