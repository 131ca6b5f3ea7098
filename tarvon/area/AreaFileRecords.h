#pragma once
// The area file's records as they lie in the file: every structure has the
// file's size and field offsets (checked below), so a record is copied in
// and out whole with memcpy. Integers are little-endian in the file, as on
// every machine the game runs on. Fields marked kept are carried through
// unread so that a written image gives back what was read.
//
// Names: `uint8_t[8]` fields are resource names (CResRef); `char[32]` fields
// are fixed-width names, zero-padded and not terminated when full.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "area records are read in place as little-endian");

struct CAreaFileHeader {
    char m_signature[4];     // "AREA"
    char m_version[4];       // "V1.0"
    uint8_t m_tileSet[8];    // tile set; base name of the companion resources
    uint32_t m_lastSaved;    // game time in seconds when written, 0 never saved
    uint32_t m_areaFlags;
    uint8_t m_north[8];
    uint32_t m_northFlags;
    uint8_t m_east[8];
    uint32_t m_eastFlags;
    uint8_t m_south[8];
    uint32_t m_southFlags;
    uint8_t m_west[8];
    uint32_t m_westFlags;
    uint16_t m_areaType;     // 0x40: a night tile set and night light map exist
    uint16_t m_rainProbability;
    uint16_t m_snowProbability;
    uint16_t m_fogProbability;
    uint16_t m_lightningProbability;
    uint8_t m_overlayTransparency;  // 0 means 128
    uint8_t m_kept53;
    uint32_t m_actorsOffset;
    uint16_t m_actorsCount;
    uint16_t m_regionsCount;
    uint32_t m_regionsOffset;
    uint32_t m_spawnPointsOffset;
    uint32_t m_spawnPointsCount;
    uint32_t m_entrancesOffset;
    uint32_t m_entrancesCount;
    uint32_t m_containersOffset;
    uint16_t m_containersCount;
    uint16_t m_itemsCount;
    uint32_t m_itemsOffset;
    uint32_t m_verticesOffset;
    uint16_t m_verticesCount;
    uint16_t m_soundsCount;
    uint32_t m_soundsOffset;
    uint32_t m_variablesOffset;
    uint16_t m_variablesCount;
    uint16_t m_unread8E;
    uint32_t m_unused90;
    uint8_t m_script[8];
    uint32_t m_exploredSize;
    uint32_t m_exploredOffset;
    uint32_t m_doorsCount;
    uint32_t m_doorsOffset;
    uint32_t m_staticsCount;
    uint32_t m_staticsOffset;
    uint32_t m_tiledObjectsCount;
    uint32_t m_tiledObjectsOffset;
    uint32_t m_musicOffset;          // 0 none
    uint32_t m_restEncounterOffset;  // 0 none
    uint32_t m_mapNotesOffset;
    uint32_t m_mapNotesCount;
    uint32_t m_trapsOffset;
    uint32_t m_trapsCount;
    uint8_t m_restMovieDay[8];
    uint8_t m_restMovieNight[8];
    uint8_t m_zero[56];
};

// The header bytes an area keeps and copies in and out whole.
constexpr size_t kAreaRecordOffset = 0x08;
constexpr size_t kAreaRecordSize = 76;

struct CAreaFileActor {
    char m_scriptName[32];   // applied only with flag 0x08
    int16_t m_x;
    int16_t m_y;
    int16_t m_destX;
    int16_t m_destY;
    uint32_t m_flags;
    uint16_t m_placement;
    uint8_t m_nameLetter;    // first letter of the creature name when it starts with "*"
    uint8_t m_zero2F;
    uint32_t m_zero30;
    uint16_t m_facing;
    uint16_t m_zero36;
    int32_t m_expiry;        // seconds; -1 never
    uint16_t m_wanderDistance;
    uint16_t m_secondDistance;
    uint32_t m_schedule;     // hour mask as stored
    uint32_t m_talkCount;
    uint8_t m_dialog[8];
    uint8_t m_scriptLevel0[8];
    uint8_t m_scriptLevel6[8];
    uint8_t m_scriptLevel4[8];
    uint8_t m_scriptLevel5[8];
    uint8_t m_scriptLevel7[8];
    uint8_t m_scriptLevel2[8];
    uint8_t m_creature[8];   // empty or "*...": the creature data is embedded
    uint32_t m_creatureOffset;
    uint32_t m_creatureSize;
    char m_displayName[32];
    uint8_t m_zero[96];
};

constexpr uint32_t ACTOR_FLAG_USE_SCRIPT_NAME = 0x08;

struct CAreaFileRegion {
    char m_name[32];
    uint16_t m_type;         // 0 proximity, 1 info, 2 travel
    int16_t m_boxLeft;
    int16_t m_boxTop;
    int16_t m_boxRight;      // inclusive
    int16_t m_boxBottom;     // inclusive
    uint16_t m_outlineCount;
    uint32_t m_outlineFirst;
    uint32_t m_zero30;
    uint32_t m_cursor;       // 30 reads as 42
    uint8_t m_destArea[8];
    char m_destEntrance[32];
    uint32_t m_flags;
    uint32_t m_text;
    uint16_t m_trapDetect;
    uint16_t m_trapRemove;
    uint16_t m_trapped;
    uint16_t m_trapDetected;
    int16_t m_launchX;
    int16_t m_launchY;
    uint8_t m_key[8];
    uint8_t m_script[8];
    int16_t m_useX;
    int16_t m_useY;
    uint8_t m_zero[60];
};

constexpr uint32_t REGION_FLAG_USE_POINT = 0x400;

struct CAreaFileSpawnPoint {
    char m_name[32];
    int16_t m_x;
    int16_t m_y;
    uint8_t m_creatures[10][8];
    uint16_t m_creatureCount;
    uint16_t m_difficulty;        // percent of the party's level sum
    uint16_t m_period;            // seconds between rolls
    uint16_t m_flags;
    uint32_t m_lifetime;          // seconds the creatures live
    uint16_t m_distance1;
    uint16_t m_distance2;
    uint16_t m_maximum;
    uint16_t m_enabled;
    uint32_t m_schedule;
    uint16_t m_dayProbability;    // 0 reads as 100
    uint16_t m_nightProbability;  // 0 reads as 100
    uint32_t m_restTime;          // seconds
    int32_t m_restCountdown;      // ticks
    uint8_t m_weights[10];
    uint8_t m_keptA2[38];
};

struct CAreaFileEntrance {
    char m_name[32];
    int16_t m_x;
    int16_t m_y;
    uint16_t m_facing;
    uint8_t m_kept[66];
};

struct CAreaFileContainer {
    char m_name[32];
    int16_t m_x;
    int16_t m_y;
    uint16_t m_type;         // 4 is a pile on the ground
    uint16_t m_lockDifficulty;
    uint32_t m_flags;
    uint16_t m_trapDetect;
    uint16_t m_trapRemove;
    uint16_t m_trapped;
    uint16_t m_trapDetected;
    int16_t m_launchX;
    int16_t m_launchY;
    int16_t m_boxLeft;       // right and bottom inclusive
    int16_t m_boxTop;
    int16_t m_boxRight;
    int16_t m_boxBottom;
    uint32_t m_itemFirst;
    uint32_t m_itemCount;
    uint8_t m_trapScript[8];
    uint32_t m_outlineFirst;
    uint16_t m_outlineCount;
    uint16_t m_kept56;
    char m_keptName[32];
    uint8_t m_key[8];
    uint32_t m_kept80;
    uint32_t m_kept84;
    uint8_t m_zero[56];
};

constexpr uint16_t CONTAINER_TYPE_PILE = 4;

struct CAreaFileItem {
    uint8_t m_item[8];
    uint16_t m_value;
    uint16_t m_usage[3];
    uint32_t m_flags;
};

struct CAreaFileVertex {
    int16_t x;
    int16_t y;
};

struct CAreaFileSound {
    char m_name[32];
    int16_t m_x;
    int16_t m_y;
    uint16_t m_radius;
    uint16_t m_kept26;
    uint32_t m_pitchVariation;
    uint16_t m_volumeVariation;
    uint16_t m_volume;       // percent; above 100 reads as 100
    uint8_t m_sounds[10][8];
    uint16_t m_soundCount;
    uint16_t m_kept82;
    uint32_t m_interval;
    uint32_t m_intervalVariation;
    uint32_t m_schedule;
    uint32_t m_flags;
    uint8_t m_kept94[64];
};

// A script variable as stored in area and game files.
struct CAreaFileVariable {
    char m_name[32];
    uint16_t m_type;
    uint16_t m_resType;
    uint8_t m_kept24[4];
    int32_t m_intValue;
    uint8_t m_kept2C[8];
    char m_stringValue[32];
};

struct CAreaFileDoor {
    char m_name[32];
    uint8_t m_doorId[8];
    uint32_t m_flags;
    uint32_t m_openFirst;
    uint16_t m_openCount;
    uint16_t m_closedCount;
    uint32_t m_closedFirst;
    int16_t m_openBox[4];    // left, top, right, bottom (inclusive)
    int16_t m_closedBox[4];
    uint32_t m_openCellsFirst;
    uint16_t m_openCellsCount;
    uint16_t m_closedCellsCount;
    uint32_t m_closedCellsFirst;
    uint16_t m_kept54;
    uint16_t m_kept56;
    uint8_t m_openSound[8];
    uint8_t m_closeSound[8];
    uint32_t m_cursor;
    uint16_t m_trapDetect;
    uint16_t m_trapRemove;
    uint16_t m_trapped;
    uint16_t m_trapDetected;
    int16_t m_launchX;
    int16_t m_launchY;
    uint8_t m_key[8];
    uint8_t m_script[8];
    uint32_t m_kept88;
    uint32_t m_lockDifficulty;
    int16_t m_approach1[2];
    int16_t m_approach2[2];
    uint32_t m_kept98;
    char m_triggerName[32];
    uint8_t m_zero[12];
};

struct CAreaFileStatic {
    char m_name[32];
    int16_t m_x;             // without the height
    int16_t m_y;
    uint32_t m_schedule;
    uint8_t m_animation[8];
    uint16_t m_sequence;
    uint16_t m_frame;
    uint32_t m_flags;
    int16_t m_height;        // stands at y + height
    uint8_t m_kept3A[4];
    uint8_t m_playChance;    // percent; 0 reads as 100
    uint8_t m_period;
    uint8_t m_kept40[8];
    uint16_t m_kept48;
    uint16_t m_kept4A;
};

struct CAreaFileTiledObject {
    char m_name[32];
    uint8_t m_tileId[8];
    uint32_t m_flags;        // 1: second state in force; 2: cells take mark 0x01
    uint32_t m_firstCellsFirst;
    uint16_t m_firstCellsCount;
    uint16_t m_secondCellsCount;
    uint32_t m_secondCellsFirst;
    uint8_t m_unread[48];
};

struct CAreaFileMapNote {
    uint8_t m_bytes[52];
};

struct CAreaFileProjectileTrap {
    uint8_t m_projectile[8];
    uint32_t m_effectOffset;
    uint16_t m_effectSize;
    uint16_t m_counter;      // n: the projectile's counter becomes n - 1
    uint16_t m_kept10;
    uint16_t m_kept12;
    int16_t m_x;
    int16_t m_y;
    int16_t m_z;
    uint8_t m_kept1A;
    uint8_t m_ownerSlot;     // 255: no party member
};

struct CAreaFileMusic {
    int32_t m_songs[10];     // one per song type; -1 none
    uint8_t m_kept28[8];
    uint8_t m_dayAmbient[8];
    uint32_t m_dayAmbientVolume;    // percent; above 100 reads as 100
    uint8_t m_kept3C[8];
    uint8_t m_nightAmbient[8];
    uint32_t m_nightAmbientVolume;  // percent; above 100 reads as 100
    uint8_t m_kept50[64];
};

struct CAreaFileRestEncounter {
    uint8_t m_bytes[228];
};

static_assert(sizeof(CAreaFileHeader) == 284);
static_assert(offsetof(CAreaFileHeader, m_areaType) == 0x48 && offsetof(CAreaFileHeader, m_kept53) == 0x53);
static_assert(offsetof(CAreaFileHeader, m_actorsOffset) == 0x54 && offsetof(CAreaFileHeader, m_unread8E) == 0x8E);
static_assert(offsetof(CAreaFileHeader, m_script) == 0x94 && offsetof(CAreaFileHeader, m_restMovieNight) == 0xDC);
static_assert(sizeof(CAreaFileActor) == 272);
static_assert(offsetof(CAreaFileActor, m_placement) == 0x2C && offsetof(CAreaFileActor, m_expiry) == 0x38);
static_assert(offsetof(CAreaFileActor, m_creature) == 0x80 && offsetof(CAreaFileActor, m_displayName) == 0x90);
static_assert(sizeof(CAreaFileRegion) == 196);
static_assert(offsetof(CAreaFileRegion, m_cursor) == 0x34 && offsetof(CAreaFileRegion, m_flags) == 0x60);
static_assert(offsetof(CAreaFileRegion, m_key) == 0x74 && offsetof(CAreaFileRegion, m_useX) == 0x84);
static_assert(sizeof(CAreaFileSpawnPoint) == 200);
static_assert(offsetof(CAreaFileSpawnPoint, m_creatureCount) == 0x74 && offsetof(CAreaFileSpawnPoint, m_schedule) == 0x88);
static_assert(offsetof(CAreaFileSpawnPoint, m_weights) == 0x98 && offsetof(CAreaFileSpawnPoint, m_lifetime) == 0x7C);
static_assert(offsetof(CAreaFileSpawnPoint, m_enabled) == 0x86 && offsetof(CAreaFileSpawnPoint, m_restCountdown) == 0x94);
static_assert(sizeof(CAreaFileEntrance) == 104);
static_assert(sizeof(CAreaFileContainer) == 192);
static_assert(offsetof(CAreaFileContainer, m_boxLeft) == 0x38 && offsetof(CAreaFileContainer, m_itemFirst) == 0x40);
static_assert(offsetof(CAreaFileContainer, m_outlineFirst) == 0x50 && offsetof(CAreaFileContainer, m_key) == 0x78);
static_assert(sizeof(CAreaFileItem) == 20 && offsetof(CAreaFileItem, m_flags) == 0x10);
static_assert(sizeof(CAreaFileVertex) == 4);
static_assert(sizeof(CAreaFileSound) == 212);
static_assert(offsetof(CAreaFileSound, m_volume) == 0x2E && offsetof(CAreaFileSound, m_soundCount) == 0x80);
static_assert(offsetof(CAreaFileSound, m_schedule) == 0x8C && offsetof(CAreaFileSound, m_flags) == 0x90);
static_assert(sizeof(CAreaFileVariable) == 84 && offsetof(CAreaFileVariable, m_intValue) == 0x28);
static_assert(offsetof(CAreaFileVariable, m_stringValue) == 0x34);
static_assert(sizeof(CAreaFileDoor) == 200);
static_assert(offsetof(CAreaFileDoor, m_openCellsFirst) == 0x48 && offsetof(CAreaFileDoor, m_openSound) == 0x58);
static_assert(offsetof(CAreaFileDoor, m_cursor) == 0x68 && offsetof(CAreaFileDoor, m_kept88) == 0x88);
static_assert(offsetof(CAreaFileDoor, m_approach1) == 0x90 && offsetof(CAreaFileDoor, m_triggerName) == 0x9C);
static_assert(sizeof(CAreaFileStatic) == 76);
static_assert(offsetof(CAreaFileStatic, m_height) == 0x38 && offsetof(CAreaFileStatic, m_playChance) == 0x3E);
static_assert(offsetof(CAreaFileStatic, m_kept48) == 0x48);
static_assert(sizeof(CAreaFileTiledObject) == 104 && offsetof(CAreaFileTiledObject, m_secondCellsFirst) == 0x34);
static_assert(sizeof(CAreaFileMapNote) == 52);
static_assert(sizeof(CAreaFileProjectileTrap) == 28 && offsetof(CAreaFileProjectileTrap, m_x) == 0x14);
static_assert(offsetof(CAreaFileProjectileTrap, m_ownerSlot) == 0x1B);
static_assert(sizeof(CAreaFileMusic) == 144);
static_assert(offsetof(CAreaFileMusic, m_dayAmbient) == 0x30 && offsetof(CAreaFileMusic, m_nightAmbientVolume) == 0x4C);
static_assert(sizeof(CAreaFileRestEncounter) == 228);
