/*
 * Packs one shot into 22 bytes by appending each field to a ByteWriter in wire order, every value
 * as given.
 */
#include "tools/datakit/FireProjectileWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string FireProjectileRest(uint16_t projectileId, const ObjectReference& target, int32_t x, int32_t y,
                               int32_t height)
{
    ByteWriter w;
    w.U16(projectileId);
    w.U32(target.player);
    w.U32(target.remote);
    w.I32(x);
    w.I32(y);
    w.I32(height);
    return w.Str();
}

} // namespace datakit
