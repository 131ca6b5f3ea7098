#pragma once
// What the players of a session agree on outside the game world. So far the
// permissions, the players accepted into the game and the character
// controllers with their local accessors; sending the record and the
// requests of clients come with the session settings.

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

    uint8_t m_permissions[kSlotCount][kPermissionCount];
    uint8_t m_defaultPermissions[kPermissionCount];
    int32_t m_playerIds[kSlotCount] = {};
    int32_t m_characterControllers[kSlotCount] = {};
    uint8_t m_characterReady[kSlotCount] = {};
    uint8_t m_characterStatus[kSlotCount] = {};
};
