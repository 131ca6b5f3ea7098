#pragma once
// The spells the play lays on the party through the console, each known
// only by its number (ApplySpell and ReallyForceSpell take it; no book
// lists it), so that a member's paper doll is pictured hit and asleep, and
// the effect kind's smoke puffs are pictured in flight:
// - the sting (2971): one point of damage, no saving throw: the hit's
//   sequence;
// - the drowse (2972): sleep for kDrowseSeconds, after which the sleeper
//   gets up by the wake-up the sleep leaves;
// - the smoke bolt's numbered copy (2973), the sample's projectile spell
//   under a name the console's numbers reach, throwing a slower bolt of
//   its own (kSlowSmokeName), whose trios of puffs overlap.

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>
#include <vector>

namespace mkinstall {

inline constexpr const char* kSpellSting = "SPWI971";
inline constexpr const char* kSpellDrowse = "SPWI972";
inline constexpr const char* kSpellSmokeBoltCopy = "SPWI973";
constexpr uint32_t kDrowseSeconds = 3;
inline constexpr const char* kSlowSmokeName = "SMOKSLOW";
// Its projectile number (the type plus 1; the program makes some numbers
// its own kinds, 60 is the data's) and pixels a tick.
constexpr uint16_t kSlowSmokeProjectile = 60;
constexpr int16_t kSlowSmokeSpeed = 12;

std::vector<SampleAreaFile> SamplePoseFiles();

} // namespace mkinstall
