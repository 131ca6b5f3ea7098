#pragma once
// The riverbank's two traps: a trap region on the ground that a thief may
// find and disarm, and a trapped strongbox whose script fires a bolt at the
// member who opens it. Both throw the same trap bolt: a travelling
// projectile that shocks for two dice of four.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mkinstall {

// The bolt's projectile number (its type plus 1) and its damage.
constexpr uint16_t kTrapBoltProjectile = 8;
constexpr uint32_t kTrapBoltDice = 2, kTrapBoltSides = 4;

// The trap region: its box on the riverbank, how hard it is to find and to
// disarm (percent of the thief's skill).
constexpr int16_t kSnareLeft = 150, kSnareTop = 40, kSnareRight = 230, kSnareBottom = 90;
constexpr uint16_t kSnareDetect = 20, kSnareRemove = 30;
// The strongbox: where it stands, and a trap harder to find than the
// party's thief can.
constexpr int16_t kStrongboxX = 270, kStrongboxY = 60;
// Its bolt's launch point, east of the box along the bank.
constexpr int16_t kStrongboxLaunchX = 430;
constexpr uint16_t kStrongboxDetect = 70, kStrongboxRemove = 60;

// The region and the strongbox, their outlines at `firstVertex` on in the
// area's vertex table (four points each, region first).
struct SampleTrapRecords {
    std::vector<datakit::AreaRecord> regions;
    std::vector<datakit::AreaRecord> containers;
    std::vector<std::pair<int16_t, int16_t>> vertices;
};
SampleTrapRecords SampleRiverbankTraps(uint32_t firstVertex);

// Corin, the party's thief: a fighter and thief whose skill finds the
// snare and disarms it, and whom the action bar gives the thief's buttons.
constexpr uint8_t kThiefFindTraps = 45;
datakit::CreatureFile TrainThief(datakit::CreatureFile member);

// An innate power of the first level that nobody memorises (scripts force
// or apply it): one ability at a creature, any range, with the projectile
// and no features yet.
datakit::SpellFileData SampleInnateSpell(uint32_t name, uint16_t projectile);

// The bolt's spell, projectile and cell, the traps' scripts and the list
// of the triggers that name their cause as the last trigger.
std::vector<SampleAreaFile> SampleTrapFiles();

} // namespace mkinstall
