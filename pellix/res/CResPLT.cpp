/*
 * Recolours images whose pixels are an intensity and a colour range into 24-bit bitmaps.
 * ParseBytes checks the header and keeps pointers into the caller's data, which must stay in place
 * while it is used. BuildBitmap looks each pixel up in a gradient bitmap, and MakeBitmap stores
 * the result as a bitmap resource under a given name.
 */
#include "pellix/res/CResPLT.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/ResBytes.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"
#include "pellix/base/CResRef.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// Which of the seven given gradients each colour range uses.
constexpr uint8_t kRangeMap[7] = {3, 6, 0, 5, 4, 1, 2};
constexpr uint32_t kMaxPltSide = 32768;
}

bool CResPLT::Parse(void* pData)
{
    return ParseBytes(static_cast<const uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

bool CResPLT::ParseBytes(const uint8_t* data, size_t size)
{
    ReleaseParsedData();
    if (!data)
        return false;
    if (!ResHasTag(data, size, 0, "PLT ") || !ResHasTag(data, size, 4, "V1  ") || size < 24) {
        PellixLog("PLT: %s refused: no \"PLT V1\" header (%zu bytes)", GetLabel().c_str(), size);
        return false;
    }
    uint32_t width = ResU32(data + 16), height = ResU32(data + 20);
    // Two bytes a pixel behind the 24-byte header: 10 x 4 pixels need 104 bytes in all.
    if (width > kMaxPltSide || height > kMaxPltSide ||
        !ResFits(size, 24, uint64_t(width) * height * 2)) {
        PellixLog("PLT: %s refused: %u x %u pixels do not fit in %zu bytes", GetLabel().c_str(), width, height, size);
        return false;
    }
    m_pHeader = data;
    m_pPixels = data + 24;
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

void CResPLT::ReleaseParsedData()
{
    m_pHeader = m_pPixels = nullptr;
    m_nWidth = m_nHeight = 0;
}

std::vector<uint8_t> CResPLT::BuildBitmap(const CResBitmap& gradient, const uint8_t colors[7]) const
{
    if (!m_pHeader)
        return {};
    // Bitmap rows are a multiple of four bytes long, and w % 4 is just what 3 * w lacks: width 5
    // gives 15 + 1 = 16.
    const uint32_t w = m_nWidth, h = m_nHeight, pad = w % 4;
    const size_t rowBytes = size_t(w) * 3 + pad;
    // 14 bytes of file header and 40 of info header come first. The zero fill also serves as row
    // padding and as black for pixels left unset.
    std::vector<uint8_t> bmp(54 + rowBytes * h, 0);
    uint8_t* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    ResPutU32(p + 2, uint32_t(bmp.size()));
    ResPutU32(p + 10, 54);
    ResPutU32(p + 14, 40);
    ResPutU32(p + 18, w);
    ResPutU32(p + 22, h);
    p[26] = 1;     // planes
    p[28] = 24;    // bits per pixel
    ResPutU32(p + 46, 0x01000000);
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* out = p + 54 + y * rowBytes;
        for (uint32_t x = 0; x < w; ++x, out += 3) {
            const uint8_t* in = m_pPixels + (size_t(y) * w + x) * 2;
            uint8_t intensity = in[0], range = in[1];
            CResBitmapColor c;
            // The intensity is the column and the chosen colour the row of the gradient: range 0
            // takes colors[3]. The range test comes first to keep the index within kRangeMap; a
            // higher range, or a colour outside the gradient, stays black.
            if (range <= 6 && gradient.GetPixelColor(intensity, colors[kRangeMap[range]], c)) {
                out[0] = c.rgbBlue;
                out[1] = c.rgbGreen;
                out[2] = c.rgbRed;
            }
        }
    }
    return bmp;
}

bool CResPLT::MakeBitmap(const CResRef& name, bool bKeepOutOfSaveSet, const uint8_t colors[7])
{
    if (!m_pHeader)
        return false;
    auto* gradient = dynamic_cast<CResBitmap*>(dimmGetResByName("mpal256", RESTYPE_BMP, 0));
    // Demand must succeed before BuildBitmap reads the gradient's pixels.
    if (!gradient || !gradient->Demand())
        return false;
    const std::vector<uint8_t> bmp = BuildBitmap(*gradient, colors);
    CRes* out = dimmGetRes(name, RESTYPE_BMP, DIMM_CREATE);
    // SetData takes the size as an int, so a larger bitmap is refused before the cast.
    if (!out || bmp.size() > size_t(INT_MAX))
        return false;
    // The vector ends with this call, so the resource gets its own copy, which is not freed here
    // once SetData has it.
    void* block = std::malloc(bmp.size());
    if (!block)
        return false;
    std::memcpy(block, bmp.data(), bmp.size());
    out->SetData(block, int(bmp.size()), !bKeepOutOfSaveSet, false);
    return true;
}
