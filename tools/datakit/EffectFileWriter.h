#pragma once
// Effect files (resource type 1016): "EFF " "V2.0" then one 264-byte effect
// record with every field settable; unset fields hold the record's defaults
// (probability high 100, points -1, source slot -1, first-call flag 1). The
// raw form puts any header before any bytes, for damaged files.

#include <cstdint>
#include <string>

namespace datakit {

struct EffectFileData {
    std::string tags;  // the record's own two 4-character tags
    uint32_t opcode = 0;
    uint32_t targetType = 1;
    uint32_t power = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t timing = 0;
    uint32_t duration = 0;
    uint16_t probabilityHigh = 100;
    uint16_t probabilityLow = 0;
    std::string resource;
    uint32_t diceCount = 0;
    uint32_t diceSize = 0;
    uint32_t saveType = 0;
    int32_t saveBonus = 0;
    uint32_t special = 0;
    uint32_t school = 0;
    uint32_t areaHitKind = 0;
    uint32_t minLevel = 0;
    uint32_t maxLevel = 0;
    uint32_t flags = 0;
    uint32_t param3 = 0;
    uint32_t param4 = 0;
    uint32_t param5 = 0;
    uint32_t timeApplied = 0;
    std::string resource2;
    std::string resource3;
    int32_t sourceX = -1, sourceY = -1;
    int32_t targetX = -1, targetY = -1;
    uint32_t sourceType = 0;
    std::string sourceResource;
    uint32_t sourceFlags = 0;
    uint32_t projectileType = 0;
    int32_t sourceSlot = -1;
    std::string variableName;
    uint32_t casterLevel = 0;
    uint32_t firstCall = 1;
    uint32_t secondaryType = 0;
    std::string reserved;  // the 60 bytes at 0xCC, zero-padded
};
// The 264-byte record alone.
std::string EffectRecord264(const EffectFileData& effect);
// The whole 272-byte file.
std::string EffectFile(const EffectFileData& effect);
// Any 8-byte header (signature and version, cut or padded) before any bytes.
std::string EffectFileRaw(const std::string& header, const std::string& body);

} // namespace datakit
