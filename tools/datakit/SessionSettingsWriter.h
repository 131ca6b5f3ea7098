#pragma once
// Writes a session settings frame ('M','S' and its 242-byte record) field
// by field, the way a host sends it; tests change single fields to build
// damaged or unusual records.

#include <cstdint>
#include <string>

namespace datakit {

struct SessionPlayerEntry {
    int32_t slotPlayerId = 0; // the player of network slot j (0: inactive)
    uint8_t permissions[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t listedId = 0;     // player entry j
    int32_t kickId = 0;
};

struct SessionSettingsRecord {
    uint8_t fromInGame = 0;
    uint8_t sessionState = 1;
    uint8_t defaults[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    SessionPlayerEntry players[6];
    uint8_t resetCharacters = 0;
    uint8_t ready[6] = {};
    uint8_t status[6] = {};
    int32_t controllers[6] = {};
    uint8_t importSetting = 7;
    uint8_t sessionOption = 0;
    uint8_t acceptJoins = 1;
    uint8_t allowReform = 1;
    int32_t partyX = 0;
    int32_t partyY = 0;
    int32_t difficulty = 4;
    int32_t gore = 0;
    int32_t memoryAccess = 0;
    // Texts with their length bytes; a length of -1 writes the text's own
    // length (cut to the field), any other value is written as given.
    std::string partyArea;
    int partyAreaLength = -1;
    std::string saveName;
    int saveNameLength = -1;
    std::string gameType;
    int gameTypeLength = -1;
};

// The whole frame: 0xFF 'M' 'S' and the record.
std::string SessionSettingsFrame(const SessionSettingsRecord& record);

// The host's version check ('V','s') to a joining player.
struct VersionCheck {
    std::string version;
    int textLength = -1; // -1: the text's own length
    uint8_t gameMode = 0;
    int32_t frameRate = 30;
    uint8_t arena = 0;
};
std::string VersionCheckFrame(const VersionCheck& check);

} // namespace datakit
