#pragma once
// Game files ("GAMEV2.0", resource type 1013): the 180-byte header, the
// party's creature entries (352 bytes) with their creature data, the kept
// creatures' entries likewise, the GLOBAL variables (84 bytes each), and
// empty journal, familiar and saved-location sections. A start game file is
// one of these with the party standing in the start area.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct GamCreature {
    uint16_t flags = 0;            // 0x1 selected, 0x8000 in no area
    uint16_t portraitSlot = 0;     // 0xFFFF for a creature outside the party
    // The creature file carried in the game file; empty: the entry names
    // the creature resource `resRef` instead.
    std::string creatureData;
    std::string resRef;            // written as "*" + its tail when data is carried
    std::string area = "NO_AREA";
    int16_t x = -1, y = -1;
    uint16_t facing = 0;
};

struct GamVariable {
    std::string name;
    int32_t value = 0;
};

struct GamFile {
    std::string version = "V2.0";
    uint32_t gameSeconds = 0;
    uint32_t gold = 0;
    int32_t reputation = 100;      // tenths
    std::string currentArea;
    std::string masterArea;
    std::string worldMap = "WORLDMAP";
    std::vector<GamCreature> party;
    std::vector<GamCreature> globals;
    std::vector<GamVariable> variables;
};

std::string WriteGamFile(const GamFile& file);

} // namespace datakit
