#pragma once
// Item files ("ITM V1  ", abilities of 56 bytes), spell files ("SPL V1  ",
// abilities of 40 bytes) and their 48-byte effect records, with every field
// the game reads settable. The header is 114 bytes; the ability table
// follows it, then the effect table: the file's own effects (equipping or
// casting) first, then each ability's effects in ability order.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct EffectRecord {
    uint16_t opcode = 0;
    uint8_t targetType = 1;
    uint8_t power = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint16_t timing = 0;
    uint32_t duration = 0;
    uint8_t probabilityHigh = 100;
    uint8_t probabilityLow = 0;
    std::string resource;
    uint32_t diceCount = 0;
    uint32_t diceSize = 0;
    uint32_t saveType = 0;
    int32_t saveBonus = 0;
    uint32_t special = 0;
};
// The 48 bytes of one record.
std::string EffectRecordBytes(const EffectRecord& effect);

struct ItemAbilityRecord {
    uint8_t type = 1;
    // Byte 0x01; with the type it makes the 16-bit word at 0x00.
    uint8_t typeHigh = 0;
    uint8_t school = 0;
    uint8_t secondaryType = 0;
    // Byte 0x02: 1 weapon, 2 spell, 3 item, 4 innate.
    uint8_t location = 0;
    std::string icon;            // bytes 0x04-0x0B
    uint8_t targetType = 0;      // 0x0C
    uint8_t targetCount = 0;     // 0x0D
    uint8_t launcherKind = 0;    // 0x10: 1, 2 or 3 for ammunition
    // The dice used against creatures marked for them: size 0x03, count
    // 0x11, bonus 0x13.
    uint8_t altDiceSides = 0;
    uint8_t altDiceCount = 0;
    int8_t altDamageBonus = 0;
    int16_t toHitBonus = 0;      // 0x14
    uint8_t diceSides = 0;       // 0x16
    uint8_t diceCount = 0;       // 0x18
    int16_t damageBonus = 0;     // 0x1A
    uint16_t range = 0;          // 0x0E, in cells
    uint16_t damageType = 0;     // 0x1C
    uint16_t charges = 0;
    uint16_t depletion = 0;      // 0x24: 3 the item vanishes with its last charge
    uint8_t speed = 0;           // 0x12: the attack round's speed
    uint16_t projectile = 0;     // 0x2A: projectile id of a ranged ability
    uint32_t flags = 0;
    uint16_t animation[6] = {};
    std::vector<EffectRecord> effects;
};

struct ItemFileData {
    uint32_t unidentifiedName = 0;
    uint32_t identifiedName = 0;
    std::string replacement;
    uint32_t flags = 0;
    uint16_t itemType = 0;
    uint32_t usability = 0;
    char animation[2] = {0, 0};
    uint8_t minLevel = 0, minSTR = 0, minSTRExtra = 0, minINT = 0, minDEX = 0, minWIS = 0, minCON = 0, minCHR = 0;
    // Bytes 0x29, 0x2B, 0x2D, 0x2F.
    uint8_t kitUsability[4] = {};
    uint8_t proficiency = 0;
    uint32_t price = 0;
    uint16_t maxStack = 1;
    std::string icon;
    uint16_t lore = 0;
    std::string groundIcon;
    uint32_t weight = 0;
    uint32_t description = 0;
    uint32_t identifiedDescription = 0xFFFFFFFF;
    std::string descriptionPicture;
    uint32_t protectionKey = 0;
    std::vector<ItemAbilityRecord> abilities;
    std::vector<EffectRecord> equipEffects;
};
std::string ItemFile(const ItemFileData& item);

struct SpellAbilityRecord {
    uint8_t type = 1;
    std::string icon; // bytes 0x04-0x0B
    // 0x02: where the bar offers it (2 the spell list, 4 the innate list).
    uint16_t location = 0;
    uint16_t minLevel = 0;       // 0x10: the caster level it needs
    std::vector<EffectRecord> effects;
    uint8_t targetType = 0;      // 0x0C: the kind of target it takes
    uint8_t targetCount = 0;     // 0x0D
    uint16_t range = 0;          // 0x0E: in search-map cells, 0xFFFF unlimited
    uint16_t castingTime = 0;    // 0x12: the casting speed
    uint16_t projectile = 0;     // 0x26: the projectile id (type + 1)
};

struct SpellFileData {
    uint32_t name = 0xFFFFFFFF;
    std::string sound;
    uint32_t flags = 0;
    uint16_t spellType = 1;
    uint32_t exclusion = 0;
    uint16_t castingGraphic = 0;
    uint8_t school = 0;
    uint8_t secondaryType = 0;
    uint32_t level = 1;
    std::string icon;
    uint32_t description = 0xFFFFFFFF;
    std::vector<SpellAbilityRecord> abilities;
    std::vector<EffectRecord> castingEffects;
};
std::string SpellFile(const SpellFileData& spell);

} // namespace datakit
