#include "tools/datakit/PvrzWriter.h"

#include "tools/datakit/ByteWriter.h"
#include "tools/datakit/Compressed.h"

namespace datakit {

std::string WritePvr(const PvrTexture& t)
{
    ByteWriter w;
    w.U32(0x03525650);  // version-3 magic
    w.U32(0);           // flags
    w.U32(t.pixelFormat);
    w.U32(0);           // pixel format, high word
    w.U32(0);           // colour space
    w.U32(0);           // channel type
    w.U32(t.height);
    w.U32(t.width);
    w.U32(1);           // depth
    w.U32(1);           // surfaces
    w.U32(1);           // faces
    w.U32(1);           // mip levels
    w.U32(uint32_t(t.metadata.size()));
    w.Bytes(t.metadata);
    w.Bytes(t.image);
    return w.Str();
}

std::string WritePvrz(const PvrTexture& t)
{
    std::string pvr = WritePvr(t);
    ByteWriter w;
    w.U32(uint32_t(pvr.size()));
    w.Bytes(Deflate(pvr));
    return w.Str();
}

} // namespace datakit
