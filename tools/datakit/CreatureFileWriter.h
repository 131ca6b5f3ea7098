#pragma once
// Creature files: the 724-byte header with its base statistics by name,
// the known-spell, memorisation-level, memorised-spell and item records,
// the 40-entry item slot table, effects of either size and the dialog.
// Tables are laid out after the header in that order; each offset can be
// overridden to build damaged images.

#include "tools/datakit/EffectFileWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datakit {

struct CreatureKnownSpell {
    std::string name;
    uint16_t level = 0;
    uint16_t type = 0; // 0 priest, 1 wizard, 2 innate
};

struct CreatureMemorizationLevel {
    uint16_t level = 0;
    uint16_t slots = 0;
    uint16_t slotsAfterEffects = 0;
    uint16_t type = 0;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct CreatureMemorizedSpell {
    std::string name;
    uint32_t flags = 1;
};

struct CreatureItem {
    std::string name;
    uint16_t expiry = 0;
    uint16_t usage[3] = {0, 0, 0};
    uint32_t flags = 0;
};

// One effect record; written as 48 bytes with effectVersion 0, else 264.
struct CreatureEffect {
    uint16_t opcode = 0;     // 32 bits in the 264-byte record
    uint8_t target = 1;
    uint8_t power = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    uint8_t timing = 0;
    uint32_t duration = 0;
    std::string resource;
};

struct CreatureFile {
    std::string signature = "CRE ";
    std::string version = "V1.0";
    // Base statistics, in file order.
    uint32_t name = 0;
    uint32_t apparentName = 0xFFFFFFFF;
    uint32_t flags = 0;
    uint32_t xpValue = 0;
    uint32_t xp = 0;
    uint32_t gold = 0;
    uint32_t state = 0;
    int16_t hitPoints = 10;
    int16_t maxHitPoints = 10;
    uint32_t animation = 0x6000;
    std::array<uint8_t, 7> colors = {0, 0, 0, 0, 0, 0, 0};
    uint8_t effectVersion = 0;
    std::string portraitSmall;
    std::string portraitLarge;
    uint8_t reputation = 0;
    uint8_t hideInShadows = 0;
    int16_t naturalArmorClass = 10;
    std::array<int16_t, 5> armorClass = {10, 0, 0, 0, 0};
    int8_t thac0 = 20;
    uint8_t attacks = 1;
    std::array<uint8_t, 5> saves = {14, 14, 14, 14, 14}; // death, wand, poly, breath, spell
    std::array<int8_t, 11> resistances = {};
    std::array<uint8_t, 2> detectAndTraps = {0, 0};
    std::array<uint8_t, 7> skills = {};
    int8_t luck = 0;
    std::array<uint8_t, 15> kept006E = {};
    uint8_t nightmareMarker = 0;
    uint8_t translucency = 0;
    std::array<uint8_t, 4> kept007F = {};
    uint8_t tracking = 0;
    std::array<uint8_t, 32> kept0084 = {};
    std::array<uint32_t, 100> speech = {};
    std::array<uint8_t, 3> levels = {1, 0, 0};
    uint8_t sex = 1;
    uint8_t str = 10, strExtra = 0, intel = 10, wis = 10, dex = 10, con = 10, cha = 10;
    uint8_t morale = 10;
    uint8_t moraleBreak = 0;
    uint8_t racialEnemy = 0;
    uint16_t moraleRecovery = 0;
    uint32_t kit = 0; // the kit value; stored with its halves exchanged
    std::array<std::string, 5> scripts;
    // Object type.
    uint8_t ea = 0, general = 1, race = 1, klass = 1, specific = 0, gender = 1;
    std::array<uint8_t, 5> specialCase = {};
    uint8_t alignment = 0;
    std::string scriptName;
    // Tables.
    std::vector<CreatureKnownSpell> knownSpells;
    std::vector<CreatureMemorizationLevel> memorizationLevels;
    std::vector<CreatureMemorizedSpell> memorizedSpells;
    std::vector<CreatureItem> items;
    // Slot table entries 0 .. 37 (file order), then the selected weapon and
    // its ability.
    std::array<uint16_t, 40> slots;
    std::vector<CreatureEffect> effects;
    // With effectVersion non-zero: the whole 264-byte record of the effect
    // at the same index, from the effect-file writer, in place of its fields.
    std::vector<std::optional<EffectFileData>> effectRecords;
    std::string dialog;
    // Overrides for damaged images: stored in place of the real values.
    std::optional<uint32_t> knownSpellsOffset, levelsOffset, memorizedOffset, memorizedCount, slotsOffset,
        itemsOffset, effectsOffset, effectsCount;

    CreatureFile() { slots.fill(0xFFFF); slots[38] = 1000; slots[39] = 0; }
};

std::string WriteCreatureFile(const CreatureFile& creature);

} // namespace datakit
