#pragma once
// The inventory's sample things: a note to read (type 11 without an
// effect) with its icon, and the pack of the member who carries it; a cup
// lying on the ground at Rowan's start.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/CreatureFileWriter.h"

#include <vector>

namespace mkinstall {

// Edda carries the note in her pack's first slot.
datakit::CreatureFile GiveNote(datakit::CreatureFile member);
std::vector<SampleAreaFile> SampleInventoryFiles();

} // namespace mkinstall
