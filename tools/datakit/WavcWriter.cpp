/*
 * Puts the sizes and sound format in front of an ACM stream, which follows unchanged.
 */
#include "tools/datakit/WavcWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WriteWavc(const WavcHeader& header, const std::string& acmStream)
{
    ByteWriter w;
    w.Bytes("WAVC");
    w.Bytes("V1.0");
    w.U32(header.pcmSize);
    w.U32(uint32_t(acmStream.size()));
    // Data offset: 8 tag bytes, three U32 and four U16.
    w.U32(28);
    w.U16(header.channels);
    w.U16(header.bitsPerSample);
    w.U16(header.samplesPerSecond);
    w.U16(0);
    w.Bytes(acmStream);
    return w.Str();
}

} // namespace datakit
