#include "pellix/res/PvrtcDecode.h"

#include "pellix/res/ResBytes.h"

namespace {

constexpr int kMaxSide = 8192;

bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// A colour with 5-bit red, green and blue and 4-bit alpha.
struct Color {
    int r, g, b, a;
};

// The layout of one page: blocks of 8 x 4 (2 bpp) or 4 x 4 (4 bpp) pixels,
// each 8 bytes (modulation word, colour word), stored in Morton order.
struct Page {
    const uint8_t* data;
    int blockW, blockH;
    int blocksX, blocksY;
    bool twoBpp;

    // Interleaves the block coordinates (y in the lower bit) up to the
    // smaller side; the rest of the larger coordinate goes on top.
    uint32_t Twiddle(int bx, int by) const
    {
        const int minBlocks = blocksX < blocksY ? blocksX : blocksY;
        uint32_t out = 0;
        int shift = 0;
        for (int bit = 1; bit < minBlocks; bit <<= 1, ++shift) {
            if (by & bit)
                out |= 1u << (2 * shift);
            if (bx & bit)
                out |= 1u << (2 * shift + 1);
        }
        const uint32_t rest = uint32_t(blocksX < blocksY ? by : bx) >> shift;
        return out | rest << (2 * shift);
    }
    const uint8_t* Block(int bx, int by) const
    {
        bx = ((bx % blocksX) + blocksX) % blocksX;
        by = ((by % blocksY) + blocksY) % blocksY;
        return data + size_t(Twiddle(bx, by)) * 8;
    }
};

Color ColorA(uint32_t word)
{
    if (word & 0x8000)
        return {int(word >> 10 & 0x1F), int(word >> 5 & 0x1F), int((word & 0x1E) | (word >> 4 & 1)), 0xF};
    return {int((word >> 7 & 0x1E) | (word >> 11 & 1)), int((word >> 3 & 0x1E) | (word >> 7 & 1)),
            int((word << 1 & 0x1C) | (word >> 2 & 3)), int(word >> 11 & 0xE)};
}

Color ColorB(uint32_t word)
{
    if (word & 0x80000000u)
        return {int(word >> 26 & 0x1F), int(word >> 21 & 0x1F), int(word >> 16 & 0x1F), 0xF};
    return {int((word >> 23 & 0x1E) | (word >> 27 & 1)), int((word >> 19 & 0x1E) | (word >> 23 & 1)),
            int((word >> 15 & 0x1E) | (word >> 19 & 1)), int(word >> 27 & 0xE)};
}

// The stored 2-bit modulation index of a pixel of a 2 bpp block in
// interpolated mode (only pixels with even x + y are stored), or of a plain
// 2 bpp block (one bit, read as 0 or 3).
int StoredIndex2(const Page& page, int x, int y)
{
    const uint8_t* block = page.Block(x >= 0 ? x / page.blockW : -1, y >= 0 ? y / page.blockH : -1);
    const int lx = ((x % page.blockW) + page.blockW) % page.blockW;
    const int ly = ((y % page.blockH) + page.blockH) % page.blockH;
    uint32_t bits = ResU32(block);
    if (!(ResU32(block + 4) & 1))
        return (bits >> (ly * 8 + lx) & 1) ? 3 : 0;
    // Bit 0 of the first stored pixel selects the interpolation: that pixel
    // uses bit 1 twice. When it is set, the centre pixel (bits 20-21) gives
    // up bit 20 (across or down) the same way.
    if (bits & 1)
        bits = (bits & ~(1u << 20)) | (bits >> 21 & 1) << 20;
    bits = (bits & ~1u) | (bits >> 1 & 1);
    const int n = (ly * 8 + lx) / 2;
    return int(bits >> (2 * n) & 3);
}

constexpr int kWeights[4] = {0, 3, 5, 8};

// The modulation weight (0-8) of a pixel; `punch` is set for a transparent
// pixel of a 4 bpp block in punch-through mode.
int Modulation(const Page& page, int x, int y, bool& punch)
{
    punch = false;
    const uint8_t* block = page.Block(x / page.blockW, y / page.blockH);
    const int lx = x % page.blockW, ly = y % page.blockH;
    const uint32_t bits = ResU32(block);
    const bool mode = ResU32(block + 4) & 1;
    if (!page.twoBpp) {
        const int index = int(bits >> (2 * (ly * 4 + lx)) & 3);
        if (!mode)
            return kWeights[index];
        punch = index == 2;
        return index == 0 ? 0 : index == 3 ? 8 : 4;
    }
    if (!mode || ((lx ^ ly) & 1) == 0)
        return kWeights[StoredIndex2(page, x, y)];
    // An unstored pixel: the average of its stored neighbours, both ways,
    // across only, or down only (bits 0 and 20 of the modulation word).
    const int raw = int(bits & 1), vertical = int(bits >> 20 & 1);
    const int left = kWeights[StoredIndex2(page, x - 1, y)], right = kWeights[StoredIndex2(page, x + 1, y)];
    const int up = kWeights[StoredIndex2(page, x, y - 1)], down = kWeights[StoredIndex2(page, x, y + 1)];
    if (!raw)
        return (left + right + up + down + 2) / 4;
    return vertical ? (up + down + 1) / 2 : (left + right + 1) / 2;
}

int Expand(int sum, int maxValue, int weight)
{
    return (sum * 255 + maxValue * weight / 2) / (maxValue * weight);
}

} // namespace

size_t PvrtcDataSize(uint32_t format, int width, int height)
{
    if (format > 3 || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > kMaxSide || height > kMaxSide)
        return 0;
    const int blockW = format < 2 ? 8 : 4;
    const int blocksX = width / blockW > 2 ? width / blockW : 2;
    const int blocksY = height / 4 > 2 ? height / 4 : 2;
    return size_t(blocksX) * size_t(blocksY) * 8;
}

bool PvrtcDecode(uint32_t format, int width, int height, const uint8_t* data, size_t length, uint8_t* out)
{
    const size_t needed = PvrtcDataSize(format, width, height);
    if (needed == 0 || !data || length < needed || !out)
        return false;
    Page page;
    page.data = data;
    page.twoBpp = format < 2;
    page.blockW = page.twoBpp ? 8 : 4;
    page.blockH = 4;
    page.blocksX = width / page.blockW > 2 ? width / page.blockW : 2;
    page.blocksY = height / 4 > 2 ? height / 4 : 2;
    const bool opaque = format == 0 || format == 2;
    const int weight = page.blockW * page.blockH;

    for (int y = 0; y < height; ++y) {
        // Colours are interpolated between the centres of the four nearest
        // blocks (wrapping at the edges).
        const int fy = y - page.blockH / 2;
        const int by = fy >= 0 ? fy / page.blockH : -1;
        const int v = fy - by * page.blockH;
        for (int x = 0; x < width; ++x) {
            const int fx = x - page.blockW / 2;
            const int bx = fx >= 0 ? fx / page.blockW : -1;
            const int u = fx - bx * page.blockW;
            const uint32_t words[4] = {ResU32(page.Block(bx, by) + 4), ResU32(page.Block(bx + 1, by) + 4),
                                       ResU32(page.Block(bx, by + 1) + 4), ResU32(page.Block(bx + 1, by + 1) + 4)};
            const int w[4] = {(page.blockW - u) * (page.blockH - v), u * (page.blockH - v), (page.blockW - u) * v,
                              u * v};
            int a[4] = {}, b[4] = {};
            for (int k = 0; k < 4; ++k) {
                const Color ca = ColorA(words[k]), cb = ColorB(words[k]);
                a[0] += ca.r * w[k], a[1] += ca.g * w[k], a[2] += ca.b * w[k], a[3] += ca.a * w[k];
                b[0] += cb.r * w[k], b[1] += cb.g * w[k], b[2] += cb.b * w[k], b[3] += cb.a * w[k];
            }
            bool punch = false;
            const int m = Modulation(page, x, y, punch);
            uint8_t* pixel = out + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int c = 0; c < 4; ++c) {
                const int maxValue = c == 3 ? 15 : 31;
                const int ea = Expand(a[c], maxValue, weight), eb = Expand(b[c], maxValue, weight);
                pixel[c] = uint8_t((ea * (8 - m) + eb * m) / 8);
            }
            if (opaque)
                pixel[3] = 255;
            else if (punch)
                pixel[3] = 0;
        }
    }
    return true;
}
