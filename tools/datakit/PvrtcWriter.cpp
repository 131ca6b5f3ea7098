/*
 * Packs PVRTC colours and modulation bits into page data. The four colour helpers build the 16-bit
 * halves of a colour word, WritePvrtcTwoColors fills blocks from a per-texel choice, and
 * WritePvrtc moves row-major blocks to their Morton positions.
 */
#include "tools/datakit/PvrtcWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

uint16_t PvrtcOpaqueA(int r5, int g5, int b4, bool mode)
{
    // Bit 15 marks an opaque colour. Each channel is masked to its width, so a red of 32 wraps to
    // 0; pure red (31, 0, 0) without the mode bit gives 0xFC00.
    return uint16_t(0x8000 | (r5 & 31) << 10 | (g5 & 31) << 5 | (b4 & 15) << 1 | (mode ? 1 : 0));
}

uint16_t PvrtcOpaqueB(int r5, int g5, int b5)
{
    return uint16_t(0x8000 | (r5 & 31) << 10 | (g5 & 31) << 5 | (b5 & 31));
}

uint16_t PvrtcTranslucentA(int a3, int r4, int g4, int b3, bool mode)
{
    // Bit 15 stays clear, which marks the colour as translucent and leaves bits 12 to 14 for
    // alpha.
    return uint16_t((a3 & 7) << 12 | (r4 & 15) << 8 | (g4 & 15) << 4 | (b3 & 7) << 1 | (mode ? 1 : 0));
}

uint16_t PvrtcTranslucentB(int a3, int r4, int g4, int b4)
{
    return uint16_t((a3 & 7) << 12 | (r4 & 15) << 8 | (g4 & 15) << 4 | (b4 & 15));
}

namespace {
// Morton index: y takes the lower bit of each pair up to the smaller side,
// the larger coordinate's remaining bits go on top.
uint32_t MortonIndex(int blocksX, int blocksY, int x, int y)
{
    const int smaller = blocksX < blocksY ? blocksX : blocksY;
    uint32_t index = 0;
    int pairs = 0;
    for (int bit = 1; bit < smaller; bit <<= 1, ++pairs)
        index |= uint32_t((y & bit) ? 1 : 0) << (2 * pairs) | uint32_t((x & bit) ? 1 : 0) << (2 * pairs + 1);
    // With 4 x 2 blocks, block (3, 1) interleaves one bit pair to 3, then adds the remaining x bit
    // as 4, giving index 7.
    return index | uint32_t((blocksX < blocksY ? y : x) >> pairs) << (2 * pairs);
}
} // namespace

std::string WritePvrtc(int blocksX, int blocksY, const std::vector<PvrtcBlock>& blocks)
{
    std::string out(size_t(blocksX) * size_t(blocksY) * 8, '\0');
    for (int y = 0; y < blocksY; ++y)
        for (int x = 0; x < blocksX; ++x) {
            // Throws std::out_of_range when the list holds fewer blocks than the page needs.
            const PvrtcBlock& b = blocks.at(size_t(y) * size_t(blocksX) + size_t(x));
            ByteWriter w;
            w.U32(b.modulation);
            w.U32(uint32_t(b.colorA) | uint32_t(b.colorB) << 16);
            out.replace(size_t(MortonIndex(blocksX, blocksY, x, y)) * 8, 8, w.Str());
        }
    return out;
}

std::string WritePvrtcTwoColors(int width, int height, uint16_t colorA, uint16_t colorB,
                                const std::function<int(int x, int y)>& pick)
{
    const int blocksX = width / 4, blocksY = height / 4;
    std::vector<PvrtcBlock> blocks(size_t(blocksX) * size_t(blocksY));
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx) {
            PvrtcBlock& b = blocks[size_t(by) * size_t(blocksX) + size_t(bx)];
            // Bit 0 of colour A is the mode flag, so it is cleared whatever the caller passed.
            b.colorA = uint16_t(colorA & ~1u); // standard modulation mode
            b.colorB = colorB;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    b.modulation |= uint32_t(pick(bx * 4 + x, by * 4 + y) & 3) << (2 * (y * 4 + x));
        }
    return WritePvrtc(blocksX, blocksY, blocks);
}

} // namespace datakit
