#pragma once
// The riverbank's shrine: an altar whose own script wakes once the hedge
// witch has fallen. The first member of the party who then opens it is
// given its gifts by the script (data/sample/scripts/shrine.qsa): a text
// over his head, gold and experience for the party, a draught in his pack,
// the shrine's grace (a spell of many lesser effects, for a while) and a
// heron that lands beside the shrine.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/AreaFileWriter.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mkinstall {

// The altar's box on the riverbank, east of the witch's corner, on ground
// the party has seen, away from where the magic's steps send anyone and out
// of the raiders' sight: an area object's script identity is the empty
// specifier, whose allegiance 0 counts among the good side's, so hostiles
// that see one take it for an enemy.
constexpr int16_t kShrineLeft = 720, kShrineTop = 90, kShrineRight = 780, kShrineBottom = 140;
// How long the grace lasts, in seconds.
constexpr uint32_t kGraceSeconds = 10;
// How long the ward the shrine casts after its due lasts.
constexpr uint32_t kWardSeconds = 6;

// The altar's record, its outline at `firstVertex` on in the area's vertex
// table, and the outline's four points.
datakit::AreaRecord SampleShrineContainer(uint32_t firstVertex);
std::vector<std::pair<int16_t, int16_t>> SampleShrineVertices();

// The grace's spell, the ward's and the heron's creature file.
std::vector<SampleAreaFile> SampleShrineFiles();

} // namespace mkinstall
