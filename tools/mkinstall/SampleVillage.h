#pragma once
// What the chest of the sample area holds and what the area map shows: the
// gold and the ring with their icons, and the area's small map. Also the
// villager's dialog (one greeting, two replies, the first writing a journal
// entry), which the villager's creature file names.

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>

namespace mkinstall {

// Talk-table references of the dialog and of the journal entry the first
// reply writes (strings.txt).
enum : uint32_t {
    kVillagerGreeting = 30, kReplyTakeChest = 31, kReplyFarewell = 32, kJournalChest = 33, kRingName = 34,
    kReplyJoin = 35,
};
// How much gold the chest holds.
constexpr uint16_t kChestGold = 25;

std::vector<SampleAreaFile> SampleVillageFiles();

// An item's icon: a square of one colour (0xRRGGBB) with a dark frame; the
// inventory slots draw frame 1 of its first cycle, the ground its frame 0.
std::string InventoryIcon(uint32_t rgb);

} // namespace mkinstall
