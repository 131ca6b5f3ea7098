#pragma once
// The sample's movie "SAMPMOV": a short clip of one colour (a dark red)
// whose caption (the Lua table "movies" in includes.lua) runs over all its
// frames. The scenario plays it on the world screen and skips it.

#include "tools/mkinstall/SampleArea.h"

#include <vector>

namespace mkinstall {

// The movie's colour as the screen shows it (the clip's Y, U, V through
// the decoder's limited-range conversion): red, green, blue.
constexpr int kMovieRed = 150, kMovieGreen = 8, kMovieBlue = 15;

std::vector<SampleAreaFile> SampleMovieFiles();

} // namespace mkinstall
