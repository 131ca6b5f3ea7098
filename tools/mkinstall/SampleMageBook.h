#pragma once
// The sample's mage book: Edda serves as the party's mage (two spells of
// the first level known, two slots there, both free), and a charm of the
// sixth level whose casting opens the book to build a contingency of one
// spell of the first level.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/CreatureFileWriter.h"

#include <vector>

namespace mkinstall {

constexpr const char* kSpellFrostNeedle = "SPWI101";
constexpr const char* kSpellWardingGlyph = "SPWI102";
constexpr const char* kSpellWaitingCharm = "SPWI617";

// The member made a mage who knows the two spells.
datakit::CreatureFile TeachMageMagic(datakit::CreatureFile member);
// The three spell files.
std::vector<SampleAreaFile> SampleMageBookFiles();

} // namespace mkinstall
