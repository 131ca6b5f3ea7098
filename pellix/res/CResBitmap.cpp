/*
 * Reads a BMP held in memory, expands 8-bit run-length data, and serves pixels as palette indices
 * or colours. The headers, the palette and unpacked pixels are pointers into the bytes passed in,
 * so those must outlive the parsed image; only run-length images get a pixel buffer of their own,
 * with 32-bit rows. A refusal leaves no parsed state behind. Pixel reads go through PixelAt, which
 * checks the bounds and finds the stored row.
 */
#include "pellix/res/CResBitmap.h"

#include "pellix/base/DataBudgets.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"
#include "pellix/res/ResTextureHooks.h"

#include <algorithm>
#include <cstring>

// Palette bytes are cast straight to this type and decoded pixels are copied four bytes at a time,
// so its size must match the file's entries.
static_assert(sizeof(CResBitmapColor) == 4);

namespace {
constexpr int kMaxBitmapSide = 32768;
}

bool CResBitmap::Parse(void* pData)
{
    return ParseBytes(static_cast<uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

// The data must be writable, because DecodeRle8 changes the header and the palette in place.
bool CResBitmap::ParseBytes(uint8_t* data, size_t size)
{
    ReleaseParsedData();
    if (!data)
        return false;
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below are all in range.
    if (size < 54 || data[0] != 'B' || data[1] != 'M') {
        PellixLog("BMP: %s refused: no bitmap header (%zu bytes)", GetLabel().c_str(), size);
        return false;
    }
    const int width = ResI32(data + 18), height = ResI32(data + 22);
    const int bits = ResU16(data + 28);
    const uint32_t compression = ResU32(data + 30), used = ResU32(data + 46);
    const uint32_t pixelOffset = ResU32(data + 10);
    // A negative height, which marks top-down rows in a BMP, is refused too, so PixelAt can count
    // on bottom-up rows.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
        PellixLog("BMP: %s refused: bad size %d x %d", GetLabel().c_str(), width, height);
        return false;
    }
    m_pBytes = data;
    m_nBytes = size;
    m_pFileHeader = data;
    m_pInfoHeader = data + 14;
    m_nWidth = width;
    m_nHeight = height;

    bool ok = true;
    switch (bits) {
    case 4:
    case 8: {
        // Callers walk the palette by the colour count: more colours than
        // the depth can index is damage, not a larger palette.
        if (used > (1u << bits)) {
            PellixLog("BMP: %s refused: %u colours for a %d-bit image", GetLabel().c_str(), used, bits);
            ok = false;
            break;
        }
        m_nColors = used ? int(used) : 256;
        m_pPalette = reinterpret_cast<const CResBitmapColor*>(data + 54);
        // Room for entries is the gap between the headers and the pixels, or all the remaining
        // data when the pixel offset is no use as a bound. An offset of 1078 leaves (1078 - 54) /
        // 4 = 256 entries.
        const uint64_t room = pixelOffset > 54 && pixelOffset <= size ? (pixelOffset - 54) / 4 : (size - 54) / 4;
        // Colour lookups test against this count rather than m_nColors, which can promise more
        // entries than the data holds.
        m_nPaletteEntries = int(std::min<uint64_t>({uint64_t(m_nColors), room, 256}));
        // Rows are padded to whole 4-byte words. A 4-bit row of 9 pixels needs 5 bytes, and (9 +
        // 7) / 8 gives 2 words.
        m_nRowWords = bits == 4 ? (width + 7) / 8 : (width + 3) / 4;
        if (bits == 8 && compression == 1)
            ok = DecodeRle8(pixelOffset);
        break;
    }
    case 24:
        m_nColors = -1;
        // Five pixels take 15 bytes, and (15 + 3) / 4 gives 4 words.
        m_nRowWords = int((3 * int64_t(width) + 3) / 4);
        break;
    case 32:
        m_nColors = -1;
        m_nRowWords = width;
        break;
    default:
        PellixLog("BMP: %s refused: %d bits per pixel is not a depth this reader knows", GetLabel().c_str(), bits);
        ok = false;
    }
    // DecodeRle8 has set m_pPixels to its own buffer by now, so this range check is for pixels
    // used where they lie. A 32-bit image of 32768 x 32768 takes 4294967296 bytes, one more than a
    // uint32_t can hold, hence the 64-bit product.
    if (ok && !m_pPixels) {
        if (!ResFits(size, pixelOffset, uint64_t(m_nRowWords) * 4 * uint64_t(height))) {
            PellixLog("BMP: %s refused: pixels of %d x %d at %u past the end (%zu)", GetLabel().c_str(), width, height, pixelOffset, size);
            ok = false;
        } else {
            m_pPixels = data + pixelOffset;
        }
    }
    if (!ok)
        ReleaseParsedData();
    return ok;
}

bool CResBitmap::DecodeRle8(uint32_t pixelOffset)
{
    if (pixelOffset > m_nBytes) {
        PellixLog("BMP: %s refused: RLE8 data offset %u past the end (%zu)", GetLabel().c_str(), pixelOffset, m_nBytes);
        return false;
    }
    const int width = m_nWidth, height = m_nHeight;
    // Checked before allocating, since a few bytes of run-length data can claim a very large
    // image.
    if (uint64_t(width) * 4 * uint64_t(height) > kMaxImageBytes) {
        PellixLog("BMP: %s refused: RLE8 image of %d x %d is over the image budget", GetLabel().c_str(), width,
                  height);
        return false;
    }
    // Zero-filled, so pixels that the data skips stay blank.
    m_decoded.assign(size_t(width) * 4 * size_t(height), 0);
    // The decoded rows are 32-bit palette entries: say so in the header and
    // make every entry's fourth byte its red byte, as the upload expects.
    m_pInfoHeader[14] = 32;
    // GetBitCount reads these two bytes, so the image reports 32 bits from here on.
    m_pInfoHeader[15] = 0;
    auto* palette = const_cast<CResBitmapColor*>(m_pPalette);
    for (int i = 0; i < m_nPaletteEntries; ++i)
        palette[i].rgbReserved = palette[i].rgbRed;

    // Damage the decoding can step over is repaired (the pixel is left
    // out or left blank) and named once in the log.
    bool outside = false, missingColor = false, ended = false;
    auto put = [&](int x, int y, uint8_t index) {
        // y needs no lower test: it starts at 0 and only grows.
        if (x < 0 || x >= width || y >= height) {
            outside = true;
            return;
        }
        missingColor |= index >= m_nPaletteEntries;
        CResBitmapColor c = index < m_nPaletteEntries ? m_pPalette[index] : CResBitmapColor{};
        std::memcpy(&m_decoded[(size_t(y) * width + x) * 4], &c, 4);
    };
    const uint8_t* p = m_pBytes + pixelOffset;
    const uint8_t* end = m_pBytes + m_nBytes;
    int x = 0, y = 0;
    // Each step takes a pair of bytes. A count above 0 repeats the value, so 3, 7 draws index 7
    // three times. After a count of 0 the value is a command: 0 ends the row, 1 ends the image, 2
    // moves ahead, and 3 or more copies that many indices from the data.
    while (end - p >= 2 && y < height) {
        uint8_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(x + i, y, value);
            // Past the row's end every pixel is left out: x stops there, so
            // a long damaged row cannot count it beyond an int.
            x = std::min(x + count, width);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            ended = true;
            break;
        } else if (value == 2) {
            if (end - p < 2) {
                PellixLog("BMP: %s refused: RLE8 move past the end", GetLabel().c_str());
                return false;
            }
            // Landing exactly on the right or bottom edge is no damage in itself; drawing there
            // is, and put records it.
            outside |= x + p[0] > width || y + p[1] > height;
            x = std::min(x + p[0], width);
            y += p[1];
            p += 2;
        } else {
            // Copied runs are padded to an even length: 3 indices take 4 bytes. The pad byte may
            // be absent at the very end of the data, so only the run itself is required and the
            // advance below is capped.
            size_t padded = size_t(value) + (value & 1);
            if (size_t(end - p) < value) {
                PellixLog("BMP: %s refused: RLE8 run of %u past the end", GetLabel().c_str(), value);
                return false;
            }
            for (int i = 0; i < value; ++i)
                put(x + i, y, p[i]);
            x = std::min(x + value, width);
            p += std::min(padded, size_t(end - p));
        }
    }
    // Every row ended, or the end mark: either closes the image.
    ended |= y >= height;
    if (outside || missingColor || !ended)
        PellixLog("BMP: %s: RLE8 image repaired:%s%s%s", GetLabel().c_str(),
                  outside ? " pixels outside the image left out;" : "",
                  missingColor ? " colours missing from the palette drawn black;" : "",
                  ended ? "" : " data ends before the image does, the rest left blank;");
    m_pPixels = m_decoded.data();
    m_nRowWords = width;
    return true;
}

void CResBitmap::ReleaseParsedData()
{
    m_pFileHeader = m_pInfoHeader = nullptr;
    m_pPalette = nullptr;
    m_pPixels = nullptr;
    m_nColors = -1;
    m_nPaletteEntries = m_nRowWords = m_nWidth = m_nHeight = 0;
    m_decoded.clear();
    // clear alone would keep the capacity, and with it a large decoded image's memory.
    m_decoded.shrink_to_fit();
    ResReleaseTexture(m_nTexture);
}

int CResBitmap::GetBitCount() const
{
    return m_pInfoHeader ? ResU16(m_pInfoHeader + 14) : -1;
}

bool CResBitmap::GetSize(int& width, int& height) const
{
    if (!m_pInfoHeader)
        return false;
    width = m_nWidth;
    height = m_nHeight;
    return true;
}

// Returns the start of the row, not the pixel's own address; x is only checked, and the caller
// applies it by bit depth. With a height of 10, y = 0 is stored row 9.
const uint8_t* CResBitmap::PixelAt(int x, int y) const
{
    if (!m_pPixels || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return nullptr;
    // Rows are stored bottom-up.
    return m_pPixels + size_t(m_nHeight - 1 - y) * size_t(m_nRowWords) * 4;
}

// Gives 0 outside the image and for other depths as well, so a caller cannot tell these from a
// real index 0.
uint8_t CResBitmap::GetPixelIndex(int x, int y) const
{
    const uint8_t* row = PixelAt(x, y);
    if (!row)
        return 0;
    switch (GetBitCount()) {
    case 4:
        // The left pixel of each pair is the high half of the byte: x = 2 reads the high half of
        // byte 1, x = 3 the low half.
        return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    case 8:
        return row[x];
    default:
        return 0;
    }
}

bool CResBitmap::GetPixelColor(int x, int y, CResBitmapColor& out) const
{
    const uint8_t* row = PixelAt(x, y);
    if (!row)
        return false;
    const int bits = GetBitCount();
    if (bits == 4 || bits == 8) {
        uint8_t index = GetPixelIndex(x, y);
        // An index beyond the entries present fails and leaves out untouched.
        if (index >= m_nPaletteEntries)
            return false;
        out = m_pPalette[index];
        return true;
    }
    if (bits != 24)
        return false;
    const uint8_t* p = row + size_t(x) * 3;
    out.rgbBlue = p[0];
    out.rgbGreen = p[1];
    out.rgbRed = p[2];
    // The byte after the pixel, unless it lies past the data.
    out.rgbReserved = p + 3 < m_pBytes + m_nBytes ? p[3] : 0;
    return true;
}

// Reads a 2 x 2 block in the order left, right, lower left, lower right. Red goes in the lowest
// byte: red 1, green 2, blue 3 gives 0x030201.
void CResBitmap::GetFourColors(int x, int y, uint32_t fallback, uint32_t (&out)[4]) const
{
    const int bits = GetBitCount();
    // What GetPixelColor reads, as one colour.
    const auto read = [&](int px, int py, uint32_t fallen) -> uint32_t {
        const uint8_t* row = PixelAt(px, py);
        if (!row)
            return fallen;
        if (bits == 24) {
            const uint8_t* p = row + size_t(px) * 3;
            return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
        }
        uint8_t index = 0;
        if (bits == 8)
            index = row[px];
        else if (bits == 4)
            index = px % 2 ? row[px / 2] & 0x0F : row[px / 2] >> 4;
        else
            return fallen;
        if (index >= m_nPaletteEntries)
            return fallen;
        const CResBitmapColor& colour = m_pPalette[index];
        return uint32_t(colour.rgbRed) | uint32_t(colour.rgbGreen) << 8 | uint32_t(colour.rgbBlue) << 16;
    };
    out[0] = read(x, y, fallback);
    // A neighbour that cannot be read repeats the first pixel's colour, as happens at the right
    // and bottom edges. The caller's fallback gets here only when the first pixel could not be
    // read either.
    out[1] = read(x + 1, y, out[0]);
    out[2] = read(x, y + 1, out[0]);
    out[3] = read(x + 1, y + 1, out[0]);
}
