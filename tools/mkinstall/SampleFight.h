#pragma once
// The riverbank's fight: three raiders standing in "AR0200" (a swordsman, a
// poacher with a bow and a lookout who guards the poacher), each with its
// compiled script, class, level, scores, hit points, armour, weapon, loot
// and death variable (its script name); the weapons, armour and fist the
// party and the raiders fight with; the arrow's projectile and its flight
// cell; and the combat-round bitmaps RNDBASE1..RNDBASE5 that time every
// swing.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkinstall {

// Where the raiders stand in the riverbank: towards the river in its south,
// beyond the sight (448 pixels, a y distance counting 4/3) of a party at
// the east entry and of the area's and the game's script owners, which
// stand at (0, 0) with a live allegiance that every "enemy of" search of a
// hostile matches.
struct SampleHostile {
    const char* scriptName;
    const char* resref;
    int16_t x, y;
};
const std::vector<SampleHostile>& SampleHostiles();

// The projectile id of an arrow in flight (listed in PROJECTL.IDS as
// "ARROW", one below it).
constexpr uint16_t kArrowProjectile = 5;
// The arrow's flight cell: 12 x 3 pixels, a shaft of this colour (0xRRGGBB)
// nine pixels long and a pale tip, the same frame for every facing.
constexpr uint32_t kArrowShaftColour = 0xA060A0;

// Gives a party member its class, level, scores, hit points and what it
// fights with, by its script name.
void ArmMember(datakit::CreatureFile& member);

// The raiders' actor records of the riverbank's area file.
std::vector<datakit::AreaRecord> SampleHostileActors();

// The items, the raiders' creature files, the arrow's projectile and cell
// and the combat-round bitmaps.
std::vector<SampleAreaFile> SampleFightFiles();

} // namespace mkinstall
