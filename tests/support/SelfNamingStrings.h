#pragma once
// A talk table whose texts name their own reference, so a fetched text
// shows which reference was used: plain references 0 .. plainCount - 1 read
// "#n", and each listed engine reference reads its number in upper-case
// hex ("F0026B"). Written into an install root with the engine-string map.

#include "tests/support/TempDir.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Texts given in `texts` (by reference) replace the self names; references
// in `sounds` also carry that sound.
void WriteSelfNamingStrings(TempDir& install, const std::vector<uint32_t>& engineRefs, int plainCount = 64,
                            const std::map<uint32_t, std::string>& texts = {},
                            const std::map<uint32_t, std::string>& sounds = {});
// The text such a table gives for a reference.
std::string SelfName(uint32_t strref);
