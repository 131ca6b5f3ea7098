/*
 * Assembles RIFF wave files from chunks in the order given.
 */
#include "tools/datakit/RiffWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string RiffPcmFormat(uint16_t channels, uint32_t rate, uint16_t bits)
{
    ByteWriter w;
    // Bytes per sample frame: 2 channels of 16 bits give 4, so a rate of 22050 means 88200 bytes a
    // second.
    uint16_t align = uint16_t(channels * bits / 8);
    w.U16(1);
    w.U16(channels);
    w.U32(rate);
    w.U32(rate * align);
    w.U16(align);
    w.U16(bits);
    return w.Str();
}

std::string WriteRiffWave(const std::vector<RiffChunk>& chunks)
{
    ByteWriter body;
    body.Bytes("WAVE");
    for (const RiffChunk& c : chunks) {
        body.Fixed(c.id, 4);
        body.U32(uint32_t(c.body.size()));
        body.Bytes(c.body);
        // The pad byte is left out of the chunk's own size but counts towards the RIFF size.
        if (c.body.size() % 2)
            body.U8(0);
    }
    ByteWriter w;
    w.Bytes("RIFF");
    w.U32(uint32_t(body.Size()));
    w.Bytes(body.Str());
    return w.Str();
}

} // namespace datakit
