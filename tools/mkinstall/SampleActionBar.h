#pragma once
// The action bar's pictures: the standard action icons (one cell of 76
// frames, each button's normal and pressed look), the empty slot, the
// placeholders of empty quick slots and the frame around a worn weapon.

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

std::vector<SampleAreaFile> SampleActionBarFiles();

} // namespace mkinstall
