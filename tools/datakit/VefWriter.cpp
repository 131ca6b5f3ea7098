/*
 * Writes an effect file as a header and two component arrays laid end to end, with optional header
 * values that replace the computed ones without moving the data.
 */
#include "tools/datakit/VefWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

void Component(ByteWriter& w, const VefComponent& c)
{
    const size_t start = w.Size();
    w.I32(c.startTick);
    w.U32(0);
    w.I32(c.repeatInterval);
    w.I32(c.type);
    w.Fixed(c.resource, 8);
    w.U8(c.flags);
    // Fills the component up to 224 bytes. The fields above take 4 * 4 + 8 + 1 = 25, leaving 199;
    // `start` is subtracted because the buffer already holds the header and earlier components.
    w.Fixed("", kVefComponentSize - (w.Size() - start));
}

} // namespace

std::string WriteVefFile(const VefFileData& d)
{
    const uint32_t first = 0x18;
    // One component puts the second array at 24 + 224 = 248, even if that array is empty.
    const uint32_t second = first + uint32_t(d.components.size() * kVefComponentSize);
    ByteWriter w;
    w.Fixed(d.signature, 8);
    w.U32(d.componentsOffset.value_or(first));
    w.U32(d.componentsCount.value_or(uint32_t(d.components.size())));
    w.U32(d.extraComponentsOffset.value_or(second));
    w.U32(d.extraComponentsCount.value_or(uint32_t(d.extraComponents.size())));
    for (const VefComponent& c : d.components)
        Component(w, c);
    for (const VefComponent& c : d.extraComponents)
        Component(w, c);
    std::string bytes = w.Str();
    // Resizing comes last, so the header still describes the full image after a cut.
    if (d.length != 0)
        bytes.resize(d.length, '\0');
    return bytes;
}

} // namespace datakit
