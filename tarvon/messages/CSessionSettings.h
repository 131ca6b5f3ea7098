#pragma once
// What the players of a session agree on outside the game world: who is
// accepted into the game, the eight permissions of each player, who
// controls each character slot and in what state it is, joining and import
// options, where the party stands. The host owns the truth: its setters
// change its copy and send the whole record to every player ('M','S');
// a client's setters ask the host instead.

#include "pellix/base/CString.h"

#include <cstdint>

constexpr int PERMISSION_COUNT = 8;
constexpr int PERMISSION_STORE = 0;
constexpr int PERMISSION_TRAVEL = 1;
constexpr int PERMISSION_DIALOG = 2;
constexpr int PERMISSION_CHARACTER_INFO = 3;
constexpr int PERMISSION_PAUSE = 4;
constexpr int PERMISSION_RESERVED = 5;
constexpr int PERMISSION_LEADER = 6;
constexpr int PERMISSION_MODIFY_CHARACTERS = 7;

// A permission of any 8-byte array: in an arena game all but
// PERMISSION_CHARACTER_INFO; else, in a session, the stored byte; outside a
// session always 1.
uint8_t GetPlayerPermission(const uint8_t* permissions, int index);
void SetPlayerPermission(uint8_t* permissions, int index, uint8_t value);

class CSessionSettings {
public:
    static constexpr int kPermissionCount = PERMISSION_COUNT;
    static constexpr int kSlotCount = 6;
    static constexpr uint32_t kPartyAreaLength = 8;
    static constexpr uint32_t kSaveNameLength = 30;
    static constexpr uint32_t kGameTypeLength = 10;
    // Character slot status.
    static constexpr uint8_t kStatusEmpty = 0;
    static constexpr uint8_t kStatusInPlay = 1;
    static constexpr uint8_t kStatusCreating = 2;

    CSessionSettings();
    CSessionSettings(const CSessionSettings&) = delete;
    CSessionSettings& operator=(const CSessionSettings&) = delete;

    static constexpr uint32_t GetRecordSize() { return 7 * PERMISSION_COUNT + 186; }

    void ResetPermissions();
    uint8_t GetPermission(int slot, int permission) const;
    void SetPermission(int slot, int permission, int value, int send);
    void ApplyDefaultPermissionsToSlot(int slot, int send);

    bool IsPlayerListed(int32_t playerId) const;
    bool IsLocalSlotListed(int slot) const;
    void SetPlayerListed(int32_t playerId, int add, int send);

    // The network slot of the character's controller; a controller that is
    // gone is replaced by the host (which re-sends) and 0 returned; -1 with
    // no host either.
    int GetCharacterController(int characterSlot);
    // The controller's player id as stored.
    int32_t GetCharacterControllerId(int characterSlot) const;
    void SetCharacterController(int characterSlot, int slot, int send, int collectFirst);
    uint8_t GetCharacterReady(int characterSlot) const;
    uint8_t GetCharacterStatus(int characterSlot) const;
    void SetCharacterReady(int characterSlot, uint8_t value, int send);
    void SetCharacterStatus(int characterSlot, int kind, int keep, int send);

    void SetImportSetting(uint8_t value);
    uint8_t GetImportSetting() const { return m_importSetting; }
    void SetSessionOption(uint8_t value);
    // The option as set when saved default permissions are applied: no send.
    void SetStoreGatherFlag(uint8_t flag) { m_sessionOption = flag; }
    void SetAcceptJoins(uint8_t value, int send);
    void SetAllowReformParty(uint8_t value, int send);
    void SetMultiplayerFromInGame(uint8_t value);
    void SetSessionState(uint8_t value);
    void SetPartyLocation(const CString& area, int32_t x, int32_t y);
    void SaveControllers(int32_t playerId);
    void RestoreControllers();
    // The loaded flag the lobby reads; the host sends it to every player.
    void SetLobbyFlag(uint8_t value);

    void OnPlayerLeft(int32_t playerId);

    // The 242-byte record (new[]; the caller frees it). Clears the reset
    // mark, which travels in one record only.
    void Marshal(uint8_t** out, uint32_t* outSize);
    // Applies a received 'M','S' frame (header included); false, changing
    // nothing, for a frame shorter than the record.
    bool Unmarshal(const uint8_t* frame, uint32_t length);

    uint8_t m_permissions[kSlotCount][PERMISSION_COUNT];
    uint8_t m_defaultPermissions[PERMISSION_COUNT];
    int32_t m_playerIds[kSlotCount] = {};
    int32_t m_characterControllers[kSlotCount] = {};
    uint8_t m_characterReady[kSlotCount] = {};
    uint8_t m_characterStatus[kSlotCount] = {};
    int32_t m_savedControllers[kSlotCount] = {};
    uint8_t m_resetCharacters = 0;
    uint8_t m_importSetting = 7;
    uint8_t m_sessionOption = 0;
    uint8_t m_acceptJoins = 1;
    uint8_t m_allowReformParty = 1;
    uint8_t m_fromInGame = 0;
    uint8_t m_sessionState = 1;
    int32_t m_partyLocation[2] = {};
    CString m_partyArea;
    CString m_saveName;
    int32_t m_dialogPlayerId = 0;
    int32_t m_dialogCounter = 0;
    uint8_t m_dialogActive = 0;
    uint8_t m_storeOpen = 0;
    int32_t m_storePlayerId = 0;
    uint8_t m_lobbyFlag = 0;
    CString m_gameType;
    // This machine only: a joined client that still has to fetch the
    // party's characters from the host.
    uint8_t m_bWaitingForCharacters = 0;

private:
    uint8_t* PermissionRow(int slot);
    const uint8_t* PermissionRow(int slot) const;
    void Send();
};
