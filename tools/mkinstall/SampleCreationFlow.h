#pragma once
// The tables the sample's creation flow reads past the abilities: the
// proficiency points of a new fighter or cleric and the one weapon
// proficiency they may spend them on; the spells none of which is hidden
// or removed and the starting reputation, which acceptance reads; a
// mage's slots. (The
// sample has no hit dice: a new character has a hit point a level.)

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

// The sample's one weapon proficiency (its stat number).
constexpr int kSampleSwordProficiency = 89;
// The points a new fighter has to spend, and the stars a sword may take.
constexpr int kSampleFighterProficiencyPoints = 4;
constexpr int kSampleFighterSwordStars = 2;

std::vector<SampleAreaFile> SampleCreationFlowFiles();

} // namespace mkinstall
