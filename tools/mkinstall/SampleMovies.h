#pragma once
// The sample's movies: the logo the start screen plays on the first run.

#include <string>
#include <vector>
#include <cstdint>

namespace mkinstall {

// The logo's picture (I420): a dark red field crossed by a gold band over
// its middle rows, the same on every frame; 16:9, so that it plays
// letterboxed in a 4:3 window.
constexpr int kLogoWidth = 160, kLogoHeight = 90;
constexpr int kLogoBandTop = 35, kLogoBandBottom = 55;
std::vector<uint8_t> LogoPicture(int width, int height, int index);

// Writes "LOGO.wbm" (two seconds of VP8) into the folder.
bool WriteSampleMovies(const std::string& folder, std::string* error);

} // namespace mkinstall
