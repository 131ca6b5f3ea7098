#pragma once
// The payload of the fire-projectile message behind the caster's reference:
// the projectile id, the target's reference, the target point and the
// height, little-endian.

#include "tools/datakit/MessageFrameWriter.h"

#include <cstdint>
#include <string>

namespace datakit {

std::string FireProjectileRest(uint16_t projectileId, const ObjectReference& target, int32_t x, int32_t y,
                               int32_t height);

} // namespace datakit
