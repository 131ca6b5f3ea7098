#pragma once
// The sample's things for the item panel's uses in play, given by the
// console once the fights and the magic are over: a scroll a mage learns a
// spell of the first level from, the spell it teaches, and a ring that
// shows its true name once looked at, a dull amulet that takes more lore
// and a scroll of true names that identifies it; and a thorn's prick (an innate
// spell, number 3101) that hurts by 5, for the draught to heal. The learning table the scroll's
// rules read (highest level, spells a level, chance by intelligence) is
// data/sample/tables/INTMOD.2da.

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

// The resource names the play asks the console for.
constexpr const char* kSampleLearnScroll = "SCRL01";
constexpr const char* kSampleScrollSpell = "SPMIST1";
constexpr const char* kSamplePlainRing = "RING02";
constexpr const char* kSampleTrueNamesScroll = "SCRLID";
constexpr const char* kSampleDullAmulet = "AMUL01";

std::vector<SampleAreaFile> SampleItemUseFiles();

} // namespace mkinstall
