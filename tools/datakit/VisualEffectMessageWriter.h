#pragma once
// The payloads of the visual-effect messages behind their object's
// reference, little-endian: a started effect (effect name and area name,
// each behind its length byte, point, target point, 16-bit height), a name
// removed from a creature's visual (name length, match kind, name) and a
// name attached to it (name behind its length byte).

#include <cstdint>
#include <string>

namespace datakit {

std::string StartVefRest(const std::string& name, const std::string& area, int32_t x, int32_t y, int32_t targetX,
                         int32_t targetY, int16_t height);
std::string RemoveVvcRest(const std::string& name, uint8_t kind);
std::string AddVvcRest(const std::string& name);

} // namespace datakit
