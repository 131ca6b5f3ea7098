#pragma once
// Writes the payloads of a creature's snapshot and equipment messages after
// the target reference, group by group, so tests and fuzz seeds can state
// them as a peer sends them and damage single fields.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct SpriteSnapshotFields {
    uint16_t groups = 0;
    // 0x0001
    std::vector<int32_t> path;
    int pathCountOverride = -1;
    int16_t pathIndex = 0;
    int32_t destinationX = 0, destinationY = 0;
    uint8_t moveScale = 0;
    // 0x0002, 0x0100, 0x0200, 0x0004, 0x0008, 0x0010
    int32_t x = 0, y = 0;
    int16_t sequence = 0;
    int16_t facing = 0;
    uint32_t stateFlags = 0;
    int16_t hitPoints = 0, maxHitPoints = 0;
    std::array<int16_t, 5> armour = {};
    // 0x0020
    std::vector<int32_t> icons;
    int iconCountOverride = -1;
    // 0x0040: EA, live EA, morale failure, GENERAL, live GENERAL.
    std::array<uint8_t, 5> allegiance = {};
    // 0x0080: the feedback flag, the bonus, stats 150, 75, 63, 169, 58 and
    // the imprisonment flag.
    uint8_t bonusFeedback = 0;
    int32_t hitPointBonus = 0;
    std::array<uint8_t, 6> misc = {};
    // 0x0400, 0x0800
    std::string area;
    int areaLengthOverride = -1;
    std::array<uint8_t, 32> spellStates = {};
    int16_t stat60 = 0;
    uint8_t stat175 = 0;
};
std::string SpriteSnapshotPayloadRest(const SpriteSnapshotFields& snapshot);

struct EquipmentEntry {
    int16_t slot = 0;
    std::string name;
    int nameLengthOverride = -1;
    std::array<uint16_t, 3> usage = {};
    uint16_t expiry = 0;
    uint32_t flags = 0;
};
std::string EquipmentPayloadRest(uint8_t selectedSlot, int16_t selectedAbility,
                                 const std::vector<EquipmentEntry>& entries, int countOverride = -1);

} // namespace datakit
