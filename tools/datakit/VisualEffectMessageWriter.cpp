/*
 * Builds three visual-effect message bodies, each from its own ByteWriter, with names written
 * unpadded so that a reader needs the length byte to find what follows.
 */
#include "tools/datakit/VisualEffectMessageWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string StartVefRest(const std::string& name, const std::string& area, int32_t x, int32_t y, int32_t targetX,
                         int32_t targetY, int16_t height)
{
    ByteWriter w;
    // One byte holds the length, so it matches only names of up to 255 characters; the same goes
    // for the other names here.
    w.U8(uint8_t(name.size()));
    w.Bytes(name);
    w.U8(uint8_t(area.size()));
    w.Bytes(area);
    w.I32(x);
    w.I32(y);
    w.I32(targetX);
    w.I32(targetY);
    w.U16(uint16_t(height));
    return w.Str();
}

std::string RemoveVvcRest(const std::string& name, uint8_t kind)
{
    ByteWriter w;
    w.U8(uint8_t(name.size()));
    // The kind stands between the length and the name, so here the text does not directly follow
    // its length byte.
    w.U8(kind);
    w.Bytes(name);
    return w.Str();
}

std::string AddVvcRest(const std::string& name)
{
    ByteWriter w;
    w.U8(uint8_t(name.size()));
    w.Bytes(name);
    return w.Str();
}

} // namespace datakit
