#pragma once
// Effect files (resource type 1016): "EFF " "V2.0" then one 264-byte effect
// record with the fields the game reads settable; everything else holds the
// record's defaults (probability 100, points -1, source slot -1, first-call
// flag 1).

#include <cstdint>
#include <string>

namespace datakit {

struct EffectFileData {
    uint32_t opcode = 0;
    uint32_t targetType = 1;
    uint32_t power = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t timing = 0;
    uint32_t duration = 0;
    std::string resource;
    std::string resource2;
    int32_t sourceX = -1, sourceY = -1;
    int32_t targetX = -1, targetY = -1;
    std::string sourceResource;
};
// The 264-byte record alone.
std::string EffectRecord264(const EffectFileData& effect);
// The whole 272-byte file.
std::string EffectFile(const EffectFileData& effect);

} // namespace datakit
