#pragma once
// The game file (resource type 1013, "TARVON"): a 180-byte header, the
// creature entries of the party and of the kept creatures with their
// creature data, the GLOBAL variables, the journal, the familiar block and
// two lists of saved party locations. Every section is found through the
// header's offsets; CheckGameFile refuses a file whose offsets, counts or
// creature data leave the data, before anything of it is read.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace GameFile {

constexpr int kResType = 1013;
constexpr uint32_t kHeaderSize = 180;
constexpr uint32_t kEntrySize = 352;
constexpr uint32_t kVariableSize = 84;
constexpr uint32_t kJournalSize = 12;
constexpr uint32_t kFamiliarBlockSize = 400;
constexpr uint32_t kPoolNameSize = 8;
constexpr uint32_t kLocationSize = 12;

// Header offsets.
constexpr size_t kTime = 8;
constexpr size_t kFormationIndex = 12;
constexpr size_t kFormations = 14;
constexpr size_t kGold = 24;
constexpr size_t kVisibleSlot = 28;
constexpr size_t kWeather = 30;
constexpr size_t kPartyOffset = 32;
constexpr size_t kPartyCount = 36;
constexpr size_t kGlobalsOffset = 48;
constexpr size_t kGlobalsCount = 52;
constexpr size_t kVariablesOffset = 56;
constexpr size_t kVariablesCount = 60;
constexpr size_t kCurrentArea = 64;
constexpr size_t kCurrentAreaValue = 72;
constexpr size_t kJournalCount = 76;
constexpr size_t kJournalOffset = 80;
constexpr size_t kReputation = 84;
constexpr size_t kMasterArea = 88;
constexpr size_t kFlags = 96;
constexpr size_t kCampaignKind = 100;
constexpr size_t kFamiliarOffset = 104;
constexpr size_t kLocationsOffset = 108;
constexpr size_t kLocationsCount = 112;
constexpr size_t kRealTime = 116;
constexpr size_t kLocations2Offset = 120;
constexpr size_t kLocations2Count = 124;
constexpr size_t kZoom = 128;
constexpr size_t kDestinationArea = 132;
constexpr size_t kWorldMap = 140;
constexpr size_t kCampaign = 148;
constexpr size_t kScriptPartySlot = 156;
constexpr size_t kDestinationEntrance = 160;
constexpr size_t kEntranceLength = 20;

// Header flags.
constexpr uint32_t kFlagPartyAIOff = 0x1;
constexpr uint32_t kFlagMenusHidden = 0x10;
constexpr uint32_t kFlagLeftSidebarHidden = 0x20;
constexpr uint32_t kFlagRightSidebarHidden = 0x40;
constexpr uint32_t kFlagMapNotesOff = 0x80;
constexpr uint32_t kFlagGroundItemsButton = 0x100;
constexpr uint32_t kFlagHighlightButton = 0x200;

// Creature entry offsets that the game file itself fills or reads; the
// rest belongs to the creature's own entry writer and reader.
constexpr size_t kEntryFlags = 0x00;
constexpr size_t kEntryPortraitSlot = 0x02;
constexpr size_t kEntryDataOffset = 0x04;
constexpr size_t kEntryDataSize = 0x08;
constexpr size_t kEntryResRef = 0x0C;
constexpr size_t kEntryArea = 0x18;
constexpr uint16_t kEntrySelected = 0x1;
constexpr uint16_t kEntryUnplaced = 0x8000;

// Familiar block: nine default names, the pool-name offset, 81 counts.
constexpr size_t kFamiliarPoolOffset = 72;
constexpr size_t kFamiliarCounts = 76;
constexpr int kFamiliarAlignments = 9;
constexpr int kFamiliarRanks = 9;

// Campaign kinds.
constexpr uint32_t kKindMain = 0;
constexpr uint32_t kKindSession = 3;
constexpr uint32_t kKindExpansionAreas = 4;
constexpr uint32_t kKindExpansion = 5;

inline uint32_t U32(const uint8_t* data, size_t at)
{
    uint32_t v;
    std::memcpy(&v, data + at, 4);
    return v;
}
inline uint16_t U16(const uint8_t* data, size_t at)
{
    uint16_t v;
    std::memcpy(&v, data + at, 2);
    return v;
}
inline void PutU32(uint8_t* data, size_t at, uint32_t v) { std::memcpy(data + at, &v, 4); }
inline void PutU16(uint8_t* data, size_t at, uint16_t v) { std::memcpy(data + at, &v, 2); }

// Whether the file's header, sections and creature data all lie inside its
// size; otherwise false and why (a short text for the log line).
bool CheckGameFile(const uint8_t* data, uint32_t size, const char** reason);

} // namespace GameFile
