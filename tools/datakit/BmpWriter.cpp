/*
 * Writes Windows bitmaps in memory: the pixel data is prepared first, because Headers() states its
 * size ahead of it, then headers, palette and pixels are joined. Sizes of the given pixels are not
 * checked against the dimensions.
 */
#include "tools/datakit/BmpWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

void Headers(ByteWriter& w, int width, int height, int bits, uint32_t compression,
             uint32_t colorsUsed, const std::vector<uint32_t>& palette, size_t pixelBytes)
{
    // 14 bytes of file header and 40 of info header, then 4 per palette entry: 256 entries put the
    // pixels at 1078.
    uint32_t offset = uint32_t(54 + palette.size() * 4);
    w.Bytes("BM");
    w.U32(uint32_t(offset + pixelBytes));
    w.U32(0);
    w.U32(offset);
    w.U32(40);
    w.I32(width);
    w.I32(height);
    w.U16(1);
    w.U16(uint16_t(bits));
    w.U32(compression);
    w.U32(uint32_t(pixelBytes));
    w.U32(0);
    w.U32(0);
    w.U32(colorsUsed);
    w.U32(0);
    for (uint32_t c : palette) {
        w.U8(uint8_t(c));
        w.U8(uint8_t(c >> 8));
        w.U8(uint8_t(c >> 16));
        w.U8(0);
    }
}

} // namespace

std::string WriteBmp(const BmpImage& image)
{
    const int w = image.width, h = image.height, bits = image.bits;
    // Rows are padded to 4 bytes: 5 pixels at 4 bits are 20 bits, so a stride of 4; 3 pixels at 24
    // bits are 72 bits, so 12.
    const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    std::string rows;
    // A positive height in the header means the bottom row is stored first.
    for (int y = h - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            if (bits == 4) {
                uint8_t v = image.pixels[size_t(y) * w + x] & 0xF;
                // The left pixel of each pair takes the high four bits.
                row[x / 2] = char(uint8_t(row[x / 2]) | (x % 2 ? v : v << 4));
            } else if (bits == 8) {
                row[x] = char(image.pixels[size_t(y) * w + x]);
            } else {
                const size_t bpp = size_t(bits / 8);
                for (size_t b = 0; b < bpp; ++b)
                    row[x * bpp + b] = char(image.pixels[(size_t(y) * w + x) * bpp + b]);
            }
        }
        rows += row;
    }
    ByteWriter out;
    Headers(out, w, h, bits, 0, image.colorsUsed, image.palette, rows.size());
    out.Bytes(rows);
    return out.Str();
}

std::string WriteBmpRle8(int width, int height, const std::vector<uint32_t>& palette,
                         const std::vector<uint8_t>& stream)
{
    ByteWriter out;
    Headers(out, width, height, 8, 1, uint32_t(palette.size()), palette, stream.size());
    out.Bytes(std::string(stream.begin(), stream.end()));
    return out.Str();
}

std::string WriteUniformBmp(int width, int height, int bits)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    // Suits 4 and 8 bits only, as one byte per pixel is filled. The zero colorsUsed stands for the
    // full palette, 16 or 256 entries.
    image.palette.assign(bits == 4 ? 16 : 256, 0x808080);
    image.pixels.assign(size_t(width) * height, 1);
    return WriteBmp(image);
}

} // namespace datakit
