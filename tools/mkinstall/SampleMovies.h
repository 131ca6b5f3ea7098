#pragma once
// The sample's movies: the logo the start screen plays on the first run,
// and "SAMPMOV", a short clip of one colour (a dark red) whose caption (the
// Lua table "movies" in includes.lua) runs over all its frames; the
// scenario plays it on the world screen and skips it.

#include "tools/mkinstall/SampleArea.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkinstall {

// The logo's picture (I420): a dark red field crossed by a gold band over
// its middle rows, the same on every frame; 16:9, so that it plays
// letterboxed in a 4:3 window.
constexpr int kLogoWidth = 160, kLogoHeight = 90;
constexpr int kLogoBandTop = 35, kLogoBandBottom = 55;
std::vector<uint8_t> LogoPicture(int width, int height, int index);

// Writes "LOGO.wbm" (two seconds of VP8) into the folder.
bool WriteSampleMovies(const std::string& folder, std::string* error);

// The movie's colour as the screen shows it (the clip's Y, U, V through
// the decoder's limited-range conversion): red, green, blue.
constexpr int kMovieRed = 150, kMovieGreen = 8, kMovieBlue = 15;

// Adds "sampmov.wbm"; false (and why) when the clip cannot be encoded.
bool AddSampleMovieFiles(std::vector<SampleAreaFile>* files, std::string* error);

} // namespace mkinstall
