#pragma once
// What the players of a session agree on outside the game world. So far the
// permissions, the players accepted into the game and the character
// controllers with their local accessors; sending the record and the
// requests of clients come with the session settings.

#include "pellix/base/CString.h"

#include <cstdint>

class CSessionSettings {
public:
    static constexpr int kPermissionCount = 8;
    static constexpr int kSlotCount = 6;

    CSessionSettings()
    {
        for (auto& slot : m_permissions)
            for (uint8_t& permission : slot)
                permission = 1;
        for (uint8_t& permission : m_defaultPermissions)
            permission = 1;
    }

    // The player id controlling a character slot (0-5); 0 for other slots.
    int32_t GetCharacterController(int slot) const
    {
        return slot >= 0 && slot < kSlotCount ? m_characterControllers[slot] : 0;
    }
    void SetCharacterController(int slot, int32_t playerId)
    {
        if (slot >= 0 && slot < kSlotCount)
            m_characterControllers[slot] = playerId;
    }

    // A permission of a player slot (0-5), or with slot -1 of the defaults
    // given to joining players; 0 for other slots and permissions. Sending
    // the settings to the other players (the synchronise flag) comes with
    // the session settings.
    uint8_t GetPermission(int slot, int permission) const
    {
        const uint8_t* row = PermissionRow(slot);
        return row && permission >= 0 && permission < kPermissionCount ? row[permission] : 0;
    }
    void SetPermission(int slot, int permission, int value, int /*synchronise*/)
    {
        uint8_t* row = const_cast<uint8_t*>(PermissionRow(slot));
        if (row && permission >= 0 && permission < kPermissionCount)
            row[permission] = value ? 1 : 0;
    }
    // The session flag consulted when a player enters a store.
    void SetStoreGatherFlag(uint8_t flag) { m_bStoreGather = flag; }
    // The character import setting (8 bits).
    void SetImportSetting(uint8_t value) { m_nImportSetting = value; }
    uint8_t GetImportSetting() const { return m_nImportSetting; }

    uint8_t m_permissions[kSlotCount][kPermissionCount];
    uint8_t m_defaultPermissions[kPermissionCount];
    int32_t m_playerIds[kSlotCount] = {};
    int32_t m_characterControllers[kSlotCount] = {};
    uint8_t m_characterReady[kSlotCount] = {};
    uint8_t m_characterStatus[kSlotCount] = {};
    uint8_t m_bStoreGather = 1;
    uint8_t m_nImportSetting = 7;
    // New players may join.
    uint8_t m_acceptJoins = 1;
    // Where the session's party stands: area and point.
    int32_t m_partyLocation[2] = {};
    CString m_partyArea;

private:
    const uint8_t* PermissionRow(int slot) const
    {
        if (slot == -1)
            return m_defaultPermissions;
        return slot >= 0 && slot < kSlotCount ? m_permissions[slot] : nullptr;
    }
};
