#pragma once
// The records of a creature file as they lie in the image: little-endian,
// packed, copied out with memcpy so images need no alignment.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The base statistics block, kept in the creature byte for byte and written
// back unchanged; the statistics in force are rebuilt from it.
struct CCreatureFileBaseStats {
    uint32_t m_name;              // string reference of the long name
    uint32_t m_apparentName;      // tooltip name (-1: the long name)
    uint32_t m_flags;
    uint32_t m_xpValue;           // experience for killing the creature
    uint32_t m_xp;
    uint32_t m_gold;
    uint32_t m_generalState;      // 0x800 dead
    int16_t m_hitPoints;
    int16_t m_maxHitPoints;
    uint32_t m_animationType;     // low 16 bits choose the animation
    uint8_t m_colors[7];          // METAL, MINOR_CLOTH, MAIN_CLOTH, SKIN, LEATHER, ARMOR, HAIR
    uint8_t m_effectVersion;      // 0: 48-byte effect records, else 264
    char m_portraitSmall[8];
    char m_portraitLarge[8];
    uint8_t m_reputation;
    uint8_t m_hideInShadowsBase;
    int16_t m_armorClass;         // natural armour class
    int16_t m_armorClassEffective;
    int16_t m_armorClassModifiers[4];
    int8_t m_thac0;
    uint8_t m_numberOfAttacks;
    uint8_t m_saveDeath;
    uint8_t m_saveWand;
    uint8_t m_savePoly;
    uint8_t m_saveBreath;
    uint8_t m_saveSpell;
    int8_t m_resistances[11];
    uint8_t m_detectIllusion;
    uint8_t m_setTraps;
    uint8_t m_skills[7];
    int8_t m_luck;
    int8_t m_proficiencies[8];    // the base proficiencies, by proficiency number 0..7
    uint8_t m_kept0076[7];
    uint8_t m_nightmareMarker;    // 1 while the nightmare adjustment is applied
    uint8_t m_translucency;
    uint8_t m_kept007F[4];
    uint8_t m_tracking;
    uint8_t m_kept0084[32];
    uint32_t m_speech[100];       // voice entries
    uint8_t m_level[3];
    uint8_t m_sex;
    uint8_t m_str;
    uint8_t m_strExtra;
    uint8_t m_int;
    uint8_t m_wis;
    uint8_t m_dex;
    uint8_t m_con;
    uint8_t m_cha;
    uint8_t m_morale;
    uint8_t m_moraleBreak;
    uint8_t m_racialEnemy;
    uint16_t m_moraleRecoveryTime;
    uint16_t m_kitHigh;           // the kit is m_kitHigh << 16 | m_kitLow
    uint16_t m_kitLow;
    char m_scripts[5][8];         // script slots 0, 3, 4, 5, 6
};

struct CCreatureFileHeader {
    char m_signature[4];          // "CRE "
    char m_version[4];            // "V1.0"
    CCreatureFileBaseStats m_baseStats;
    uint8_t m_EA;
    uint8_t m_General;
    uint8_t m_Race;
    uint8_t m_Class;
    uint8_t m_Specific;
    uint8_t m_Gender;
    uint8_t m_SpecialCase[5];
    uint8_t m_Alignment;
    uint8_t m_notRead[4];
    char m_scriptName[32];
    uint32_t m_knownSpellsOffset;
    uint32_t m_knownSpellsCount;
    uint32_t m_memorizationLevelsOffset;
    uint32_t m_memorizationLevelsCount;
    uint32_t m_memorizedSpellsOffset;
    uint32_t m_memorizedSpellsCount;
    uint32_t m_itemSlotsOffset;
    uint32_t m_itemsOffset;
    uint32_t m_itemsCount;
    uint32_t m_effectsOffset;
    uint32_t m_effectsCount;
    char m_dialog[8];
};

struct CCreatureFileKnownSpell {
    char m_spellId[8];
    uint16_t m_spellLevel;        // counted from 0
    uint16_t m_spellType;         // 0 priest, 1 wizard, 2 innate
};

struct CCreatureFileMemorizedSpellLevel {
    uint16_t m_spellLevel;
    uint16_t m_nMemorizableSpells;
    uint16_t m_nMemorizableSpellsAfterEffects;
    uint16_t m_spellType;
    uint32_t m_firstMemorizedSpell;
    uint32_t m_nMemorizedSpells;
};

struct CCreatureFileMemorizedSpell {
    char m_spellId[8];
    uint32_t m_flags;             // 1: available for casting
};

struct CItemFileRecord {
    char m_itemId[8];
    uint16_t m_wear;              // expiry
    uint16_t m_usageCount[3];
    uint32_t m_flags;
};

#pragma pack(pop)

static_assert(sizeof(CCreatureFileBaseStats) == 616);
static_assert(offsetof(CCreatureFileBaseStats, m_colors) == 0x2C - 8);
static_assert(offsetof(CCreatureFileBaseStats, m_proficiencies) == 0x6E - 8);
static_assert(offsetof(CCreatureFileBaseStats, m_nightmareMarker) == 0x7D - 8);
static_assert(offsetof(CCreatureFileBaseStats, m_speech) == 0xA4 - 8);
static_assert(offsetof(CCreatureFileBaseStats, m_level) == 0x234 - 8);
static_assert(offsetof(CCreatureFileBaseStats, m_kitHigh) == 0x244 - 8);
static_assert(offsetof(CCreatureFileBaseStats, m_scripts) == 0x248 - 8);
static_assert(sizeof(CCreatureFileHeader) == 724);
static_assert(offsetof(CCreatureFileHeader, m_EA) == 0x270);
static_assert(offsetof(CCreatureFileHeader, m_scriptName) == 0x280);
static_assert(offsetof(CCreatureFileHeader, m_knownSpellsOffset) == 0x2A0);
static_assert(offsetof(CCreatureFileHeader, m_dialog) == 0x2CC);
static_assert(sizeof(CCreatureFileKnownSpell) == 12);
static_assert(sizeof(CCreatureFileMemorizedSpellLevel) == 16);
static_assert(sizeof(CCreatureFileMemorizedSpell) == 12);
static_assert(sizeof(CItemFileRecord) == 20);
