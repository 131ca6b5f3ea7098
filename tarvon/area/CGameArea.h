#pragma once
// One area of the game in memory, held in one of the game's twelve area
// slots. So far its settings record, slot, name and the values a session
// registers it by (controlling player, session number, first serial); the
// objects, draw lists, view and loading come with the areas.

#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameArea {
public:
    static constexpr int kAreaRecordSize = 76;
    // The area flags word lies at this offset of the settings record.
    static constexpr int kAreaFlagsOffset = 0x0C;
    // Area flags: bit 0 keeps the area from being saved on leaving; bit 4
    // keeps the party's death from ending the game.
    static constexpr uint32_t kAreaFlagNoSave = 0x01;
    static constexpr uint32_t kAreaFlagNoGameOver = 0x10;

    explicit CGameArea(uint8_t areaSlot) : m_areaSlot(areaSlot) {}
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;
    ~CGameArea() = default;

    // Tears the area down before the game deletes it.
    void DestroyArea() { m_loaded = 0; }

    uint32_t GetAreaFlags() const;
    void SetAreaFlags(uint32_t flags);

    // The settings copied from the area file, in file layout.
    uint8_t m_areaRecord[kAreaRecordSize] = {};
    uint8_t m_areaSlot;
    uint8_t m_partyPresence = 0;
    uint8_t m_loaded = 0;
    CResRef m_resourceName;
    // Set by the area loading: the player controlling the area, its session
    // number (below 0 in a session) and the first serial the registry gave
    // while loading it.
    int32_t m_controllerPlayer = 0;
    int32_t m_nSessionNumber = 0;
    int32_t m_nFirstSerial = 0;
    // Non-zero while keys scroll the view; activation clears it.
    int32_t m_nViewMovement = 0;
};
