#pragma once
// The payloads of the messages on a creature's condition, colours,
// portraits, effects and spells behind their object reference, field by
// field in wire order, so tests and fuzz seeds can state them as a peer
// sends them and damage single fields.

#include "tools/datakit/MessageFrameWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// An effect as the add-effect message carries it.
struct AddEffectFields {
    uint16_t opcode = 0;
    uint8_t targetType = 1;
    uint8_t power = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    uint16_t timing = 0;
    uint32_t duration = 0;
    uint8_t probability1 = 100;
    uint8_t probability2 = 0;
    std::string resource;
    // A length other than -1 is written as given (a damaged payload).
    int resourceLengthOverride = -1;
    // The dice count and size, or the maximum and minimum level.
    int32_t dice1 = 0;
    int32_t dice2 = 0;
    uint32_t saveType = 0;
    int32_t saveBonus = 0;
    uint32_t special = 0;
    int32_t school = 0;
    uint32_t flags = 0;
    int32_t param3 = 0;
    uint16_t projectile = 0;
    uint8_t casterLevel = 0;
    uint8_t secondaryType = 0;
    std::string sourceResource; // 8 bytes, zero-padded
    int32_t sourceType = 0;
    uint8_t addFlag = 0;
    int32_t sourceX = -1;
    int32_t sourceY = -1;
    ObjectReference source;
    int32_t targetX = -1;
    int32_t targetY = -1;
};
std::string AddEffectPayloadRest(const AddEffectFields& effect);

struct ColorEffectFields {
    uint8_t kind = 0;
    uint8_t location = 0;
    uint8_t reserved[2] = {};
    uint32_t color = 0;
    uint32_t rate = 0;
};
// The byte count and the 2-byte entries of the ranges, then the byte count
// and the 12-byte records of the effects; a count other than -1 is written
// as given.
std::string ColorUpdatePayloadRest(const std::vector<std::pair<uint8_t, uint8_t>>& ranges,
                                   const std::vector<ColorEffectFields>& effects, int rangeBytesOverride = -1,
                                   int effectBytesOverride = -1);

// A name behind its length byte (a length other than -1 written as given).
std::string ShortNamePayloadRest(const std::string& name, int lengthOverride = -1);
// The spell name behind its 16-bit length, then the spell target's pair.
std::string FireSpellPayloadRest(const std::string& spell, const ObjectReference& spellTarget,
                                 int lengthOverride = -1);

} // namespace datakit
