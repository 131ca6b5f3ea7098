/*
 * Serialises filled-in animation structures into version 1 or version 2 files. Both writers first
 * compute the table offsets from the element counts, then append the tables in that same order, so
 * a table that moves or changes size must be changed in both steps. Frame numbers and block
 * indices are written as given, without checking them against the tables.
 */
#include "tools/datakit/CevWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

void AppendBlock(std::string& out, const CevV2Block& b)
{
    ByteWriter w;
    for (uint32_t v : {b.page, b.sourceX, b.sourceY, b.width, b.height, b.targetX, b.targetY})
        w.U32(v);
    out += w.Str();
}

std::string WriteCevV1(const CevV1& cev)
{
    // Layout: header (24), frame entries, cycle entries, palette, lookup, frame data.
    const uint32_t frameOffset = 24;
    // With 2 frames and 1 cycle showing both, the cycles start at 48, the palette at 52, the
    // lookup at 1076 and the frame data at 1080. The header carries no cycle offset, so the cycle
    // entries must directly follow the frame entries.
    const uint32_t cycleOffset = frameOffset + uint32_t(cev.frames.size()) * 12;
    const uint32_t paletteOffset = cycleOffset + uint32_t(cev.cycles.size()) * 4;
    uint32_t lookupCount = 0;
    for (const auto& c : cev.cycles)
        lookupCount += uint32_t(c.size());
    const uint32_t lookupOffset = paletteOffset + 1024;
    uint32_t dataOffset = lookupOffset + lookupCount * 2;

    ByteWriter w;
    w.Bytes("CEV ");
    w.Bytes("V1  ");
    w.U16(uint16_t(cev.frames.size()));
    w.U8(uint8_t(cev.cycles.size()));
    w.U8(cev.rleColor);
    w.U32(frameOffset);
    w.U32(paletteOffset);
    w.U32(lookupOffset);
    for (const CevV1Frame& f : cev.frames) {
        w.U16(f.width);
        w.U16(f.height);
        w.U16(uint16_t(f.centerX));
        w.U16(uint16_t(f.centerY));
        // Bit 31 shares the word with the offset, which therefore has to stay below 2^31.
        w.U32(dataOffset | (f.plain ? 0x80000000u : 0));
        dataOffset += uint32_t(f.data.size());
    }
    // Counted in lookup entries, not bytes: cycles of 3 and 2 frames start at 0 and 3.
    uint16_t first = 0;
    for (const auto& c : cev.cycles) {
        w.U16(uint16_t(c.size()));
        w.U16(first);
        first = uint16_t(first + c.size());
    }
    // Entries past 256 are dropped, which keeps the 1024 bytes that lookupOffset relies on.
    for (size_t i = 0; i < 256; ++i)
        w.U32(i < cev.palette.size() ? cev.palette[i] : 0);
    for (const auto& c : cev.cycles)
        for (uint16_t n : c)
            w.U16(n);
    for (const CevV1Frame& f : cev.frames)
        w.Bytes(f.data);
    return w.Str();
}

std::string WriteCevV2(const CevV2& cev)
{
    const uint32_t frameOffset = 32;
    const uint32_t cycleOffset = frameOffset + uint32_t(cev.frames.size()) * 12;
    const uint32_t blockOffset = cycleOffset + uint32_t(cev.cycles.size()) * 4;
    ByteWriter w;
    w.Bytes("CEV ");
    w.Bytes("V2  ");
    w.U32(uint32_t(cev.frames.size()));
    w.U32(uint32_t(cev.cycles.size()));
    w.U32(uint32_t(cev.blocks.size()));
    w.U32(frameOffset);
    w.U32(cycleOffset);
    w.U32(blockOffset);
    for (const CevV2Frame& f : cev.frames) {
        w.U16(f.width);
        w.U16(f.height);
        w.U16(uint16_t(f.centerX));
        w.U16(uint16_t(f.centerY));
        w.U16(uint16_t(f.firstBlock));
        w.U16(uint16_t(f.blockCount));
    }
    for (const CevV2Cycle& c : cev.cycles) {
        w.U16(c.frameCount);
        w.U16(c.firstFrame);
    }
    std::string out = w.Str();
    for (const CevV2Block& b : cev.blocks)
        AppendBlock(out, b);
    return out;
}

std::string WriteSolidCevV1(int cycles, int frames, int size, uint8_t fill)
{
    CevV1 cev;
    cev.palette.assign(256, 0);
    // The frame keeps its default plain flag, so its data is simply size x size raw bytes.
    CevV1Frame frame;
    frame.width = frame.height = uint16_t(size);
    frame.data.assign(size_t(size * size), char(fill));
    cev.frames.assign(size_t(frames), frame);
    std::vector<uint16_t> cycle;
    for (int f = 0; f < frames; ++f)
        cycle.push_back(uint16_t(f));
    cev.cycles.assign(size_t(cycles), cycle);
    return WriteCevV1(cev);
}

} // namespace datakit
