/*
 * Writes a talk table in two passes over the entries, first the fixed-size records and then the
 * texts they point to.
 */
#include "tools/datakit/TlkWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WriteTlk(const std::vector<TlkEntry>& entries, uint16_t language)
{
    ByteWriter w;
    w.Bytes("TLK ");
    w.Bytes("V1  ");
    w.U16(language);
    w.U32(uint32_t(entries.size()));
    // The header takes 4 + 4 + 2 + 4 + 4 = 18 bytes, so with two entries the texts start at 70.
    w.U32(uint32_t(18 + 26 * entries.size()));
    uint32_t offset = 0;
    for (const TlkEntry& e : entries) {
        w.U16(e.flags);
        w.Fixed(e.sound, 8);
        w.U32(e.volumeVariance);
        w.U32(e.pitchVariance);
        // Counted from the start of the string data: "Hi" and "there" get 0 and 2. The second loop
        // must keep the same order, with nothing between texts.
        w.U32(offset);
        w.U32(uint32_t(e.text.size()));
        offset += uint32_t(e.text.size());
    }
    for (const TlkEntry& e : entries)
        w.Bytes(e.text);
    return w.Str();
}

} // namespace datakit
