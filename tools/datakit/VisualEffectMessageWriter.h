#pragma once
// The payloads of the visual-effect messages behind their object's
// reference, little-endian: a started nested effect (sender's effect id,
// name, area name with its length byte, point, target point, 16-bit
// height), a cell removed from a creature's persistent visual (cell id,
// name, kind) and a cell added to it (name).

#include <cstdint>
#include <string>

namespace datakit {

std::string StartVefRest(int32_t effectId, const std::string& name, const std::string& area, int32_t x, int32_t y,
                         int32_t targetX, int32_t targetY, int16_t height);
std::string RemoveVvcRest(int32_t cellId, const std::string& name, uint8_t kind);
std::string AddVvcRest(const std::string& name);

} // namespace datakit
