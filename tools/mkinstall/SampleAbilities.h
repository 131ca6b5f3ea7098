#pragma once
// The ability tables of the sample's character creation: the racial limits
// and adjustments and the class requirements and modifiers the rolls read.

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

std::vector<SampleAreaFile> SampleAbilityFiles();

} // namespace mkinstall
