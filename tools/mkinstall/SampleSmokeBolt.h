#pragma once
// The sample's one projectile spell, a smoke bolt: a wizard spell of the
// first level whose ability throws a travelling projectile that leaves a
// trail of smoke puffs (temporary animations of the translucent puff id
// 0x0300) behind it. Its files: the spell, the projectile with its flight
// cell, the puff cell the puff id names, and the projectile list that
// gives the projectile number its resource.

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkinstall {

// The spell's and the projectile's resource name.
constexpr const char* kSmokeBoltName = "SMOKBOLT";
// The projectile number the spell's ability stores (the type plus 1).
constexpr uint16_t kSmokeBoltProjectile = 3;
// The animation id of the puffs and the ticks between two trios of them.
constexpr uint16_t kSmokePuffAnimation = 0x0300;
constexpr uint8_t kSmokePuffPeriod = 2;
// Pixels a tick.
constexpr int16_t kSmokeBoltSpeed = 24;
// The bolt's colour (0xRRGGBB).
constexpr uint32_t kSmokeBoltColour = 0xF08020;
// The puff's frame: a square of this side around its centre. The puff
// body is false-coloured: its pixels are shades of the first colour range,
// which the puff takes from the bolt's first smoke colour row of the
// game's colour gradient (the sample ships no gradient, so its smoke is
// dark).
constexpr int kSmokePuffSide = 6;

std::vector<SampleAreaFile> SampleSmokeBoltFiles();
// The spell file throwing the projectile of that number, and the
// projectile file at that speed (the play's numbered copy throws a slower
// one, whose puffs lie closer together).
std::string SampleSmokeBoltSpell(uint16_t projectile);
std::string SampleSmokeBoltProjectile(int16_t speed);

} // namespace mkinstall
