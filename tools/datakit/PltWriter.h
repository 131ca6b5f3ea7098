#pragma once
// Paletted-colour images "PLT ": two bytes per pixel, intensity then colour
// range, rows in file order.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

// pixels: (intensity, range) per pixel, width x height of them.
std::string WritePlt(uint32_t width, uint32_t height,
                     const std::vector<std::pair<uint8_t, uint8_t>>& pixels);

} // namespace datakit
