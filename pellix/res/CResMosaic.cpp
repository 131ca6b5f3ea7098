/*
 * Parses mosaics and looks up the texture pages that block-based images draw from. ParseBytes
 * drops the earlier parse, unpacks the data and passes it to the parser of its version, releasing
 * everything again on refusal. Version 1 checks its layout and pixel ranges first, since
 * BuildImage then reads without checks, and uploads the finished image as one texture. Version 2
 * only locates its block table and makes no texture. The page cache is shared by all mosaics and
 * holds plain pointers it does not own.
 */
#include "pellix/res/CResMosaic.h"

#include "pellix/base/DataBudgets.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/ResBytes.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"
#include "pellix/res/ResInflate.h"
#include "pellix/res/ResTextureHooks.h"

#include <algorithm>
#include <cstdio>

namespace {
// Pages by number; grown on demand, entries null until found.
std::vector<CResPVR*> g_mosaicPages;
// Page names are "mos" and the number: past five digits they no longer fit
// eight characters, so such numbers (only corrupt data has them) find nothing.
constexpr int kMaxMosaicPage = 99999;
constexpr uint64_t kMaxMosaicBlock = 0xFFFF;
} // namespace

bool CResMosaic::Parse(void* pData)
{
    return ParseBytes(static_cast<const uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

CResPVR* CResMosaic::GetMosaicPage(int n)
{
    if (n < 0 || n > kMaxMosaicPage)
        return nullptr;
    // At least 64 entries, otherwise twice the number, so index n always exists afterwards: page
    // 100 grows the table to 200. The reference below must be taken after this, as a resize may
    // move the entries.
    if (size_t(n) >= g_mosaicPages.size())
        g_mosaicPages.resize(std::max<size_t>(64, size_t(n) * 2), nullptr);
    CResPVR*& page = g_mosaicPages[size_t(n)];
    if (!page) {
        char name[16];
        // Pads to four digits but does not cut longer numbers: 7 gives "mos0007", 12345 gives
        // "mos12345".
        std::snprintf(name, sizeof name, "mos%.4d", n);
        page = dynamic_cast<CResPVR*>(dimmGetResByName(name, RESTYPE_PVRZ, 0));
    }
    return page;
}

void CResMosaic::ResetMosaicPages()
{
    // Frees no page, only forgets the pointers. Needed whenever the page resources are destroyed,
    // or GetMosaicPage would return dangling ones.
    g_mosaicPages.clear();
}

bool CResMosaic::ParseBytes(const uint8_t* data, size_t size)
{
    ReleaseParsedData();
    if (!data)
        return false;
    const int version = ResUnpackVersioned("MOS ", GetLabel().c_str(), data, size, m_inflated);
    m_pBytes = data;
    m_nBytes = size;
    const bool ok = version == 1 ? ParseV1() : version == 2 && ParseV2();
    // ParseV1 sets its table pointers before the last check, so a refusal can leave some behind.
    if (!ok)
        ReleaseParsedData();
    return ok;
}

bool CResMosaic::ParseV1()
{
    if (m_nBytes < sizeof(MOSHeaderV1)) {
        PellixLog("MOS: %s refused: header cut short (%zu bytes)", GetLabel().c_str(), m_nBytes);
        return false;
    }
    auto* h = reinterpret_cast<const MOSHeaderV1*>(m_pBytes);
    // In 64 bits, so the products cannot wrap. The two checks below leave one fitting count per
    // side: a width of 640 with blocks of 64 needs exactly 10 columns, as an eleventh would start
    // at 640 and nine would reach only 576.
    const uint64_t blocks = uint64_t(h->nColumns) * h->nRows, bs = h->nBlockSize;
    // Image sides are 16-bit: a larger block, or a column or row of blocks
    // that starts past the image's edge, is not a layout but damage.
    if (bs > kMaxMosaicBlock || (h->nColumns > 0 && uint64_t(h->nColumns - 1) * bs >= h->nWidth) ||
        (h->nRows > 0 && uint64_t(h->nRows - 1) * bs >= h->nHeight)) {
        PellixLog("MOS: %s refused: %ux%u blocks of %u do not lay out %u x %u", GetLabel().c_str(), h->nColumns,
                  h->nRows, h->nBlockSize, h->nWidth, h->nHeight);
        return false;
    }
    // Every pixel of the image must come from a block.
    if (bs == 0 || uint64_t(h->nColumns) * bs < h->nWidth || uint64_t(h->nRows) * bs < h->nHeight ||
        !ResFits(m_nBytes, h->nPaletteOffset, blocks * 1028)) {
        PellixLog("MOS: %s refused: %ux%u blocks of %u do not fit %u x %u in %zu bytes", GetLabel().c_str(), h->nColumns, h->nRows,
                  h->nBlockSize, h->nWidth, h->nHeight, m_nBytes);
        return false;
    }
    // Blocks may share pixel data, so the file's size does not bound the image.
    if (uint64_t(h->nWidth) * h->nHeight * 4 > kMaxImageBytes) {
        PellixLog("MOS: %s refused: image of %u x %u is over the image budget", GetLabel().c_str(), h->nWidth,
                  h->nHeight);
        return false;
    }
    // Three parts in a row: 1024 bytes of palette per block, 4 bytes of offset per block, then the
    // pixels. The 1028 bytes per block checked above cover the first two, so for 80 blocks the
    // pixels start 82240 bytes after the palettes and pixelRoom cannot go negative.
    m_pPalettes = m_pBytes + h->nPaletteOffset;
    m_pOffsets = m_pPalettes + blocks * 1024;
    m_pPixels = m_pOffsets + blocks * 4;
    const size_t pixelRoom = m_nBytes - size_t(m_pPixels - m_pBytes);
    for (uint32_t i = 0; i < h->nRows; ++i)
        for (uint32_t j = 0; j < h->nColumns; ++j) {
            const uint64_t x0 = j * bs, y0 = i * bs;
            // Blocks at the right and lower edge are stored cut to the image, without padding:
            // with a width of 100 and blocks of 64, column 1 is 36 wide. BuildImage clips in the
            // same way, and the two must stay alike or this check no longer covers its reads.
            uint64_t w = x0 < h->nWidth ? std::min<uint64_t>(bs, h->nWidth - x0) : 0;
            uint64_t hh = y0 < h->nHeight ? std::min<uint64_t>(bs, h->nHeight - y0) : 0;
            // Counted from m_pPixels, not from the start of the data.
            uint32_t offset = ResU32(m_pOffsets + (size_t(i) * h->nColumns + j) * 4);
            if (!ResFits(pixelRoom, offset, w * hh)) {
                PellixLog("MOS: %s refused: block (%u, %u) pixels past the end", GetLabel().c_str(), j, i);
                return false;
            }
        }
    // Must be set before BuildImage, which does nothing without it.
    m_pHeaderV1 = h;
    m_nTexture = ResCreateTexture(kResFilterLinear);
    const ResTextureHooks& hooks = ResGetTextureHooks();
    // Without a texture or an upload hook the parse still succeeds; BuildImage can be called later
    // for the pixels.
    if (m_nTexture && hooks.uploadPixels) {
        std::vector<uint32_t> image;
        BuildImage(image);
        hooks.uploadPixels(m_nTexture, h->nWidth, h->nHeight, image.data());
    }
    return true;
}

bool CResMosaic::ParseV2()
{
    if (m_nBytes < sizeof(MOSHeaderV2)) {
        PellixLog("MOS: %s refused: header cut short (%zu bytes)", GetLabel().c_str(), m_nBytes);
        return false;
    }
    auto* h = reinterpret_cast<const MOSHeaderV2*>(m_pBytes);
    if (!ResFits(m_nBytes, h->nBlockOffset, uint64_t(h->nBlocks) * sizeof(ResDataBlock))) {
        PellixLog("MOS: %s refused: %u data blocks past the end (%zu bytes)", GetLabel().c_str(), h->nBlocks, m_nBytes);
        return false;
    }
    m_pHeaderV2 = h;
    m_pBlocks = reinterpret_cast<const ResDataBlock*>(m_pBytes + h->nBlockOffset);
    return true;
}

bool CResMosaic::BuildImage(std::vector<uint32_t>& pixels) const
{
    if (!m_pHeaderV1)
        return false;
    const MOSHeaderV1& h = *m_pHeaderV1;
    const ResTextureHooks& hooks = ResGetTextureHooks();
    const uint32_t bs = h.nBlockSize;
    // ParseV1 has held this size to the image budget.
    pixels.assign(size_t(h.nWidth) * h.nHeight, 0);
    for (uint32_t i = 0; i < h.nRows; ++i)
        for (uint32_t j = 0; j < h.nColumns; ++j) {
            const size_t block = size_t(i) * h.nColumns + j;
            const uint8_t* palette = m_pPalettes + block * 1024;
            const uint8_t* src = m_pPixels + ResU32(m_pOffsets + block * 4);
            const uint64_t x0 = uint64_t(j) * bs, y0 = uint64_t(i) * bs;
            const uint32_t w = x0 < h.nWidth ? uint32_t(std::min<uint64_t>(bs, h.nWidth - x0)) : 0;
            const uint32_t hh = y0 < h.nHeight ? uint32_t(std::min<uint64_t>(bs, h.nHeight - y0)) : 0;
            // A green key in entry 0 makes index-0 pixels transparent.
            const bool keyed = palette[0] == 0 && palette[1] == 255 && palette[2] == 0;
            for (uint32_t y = 0; y < hh; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    // The row length is the clipped width w, not the block size.
                    uint8_t index = src[size_t(y) * w + x];
                    uint32_t& out = pixels[size_t(y0 + y) * h.nWidth + x0 + x];
                    if (index == 0 && keyed) {
                        // Alpha is 0 here and 255 for the other pixels, including index 0 in a
                        // block whose palette has no key.
                        out = 0;
                        continue;
                    }
                    const uint8_t* c = palette + index * 4;
                    // Palette bytes are blue, green, red. With shifts of 16, 8 and 0 for red,
                    // green and blue, the bytes 10, 20, 30 give 0xFF1E140A.
                    out = 0xFF000000u | uint32_t(c[2]) << hooks.shiftRed | uint32_t(c[1]) << hooks.shiftGreen |
                          uint32_t(c[0]) << hooks.shiftBlue;
                }
        }
    return true;
}

void CResMosaic::ReleaseParsedData()
{
    // The texture belongs to the parsed data: ParseBytes starts here, so parsing again does not
    // leave the earlier texture behind.
    ResReleaseTexture(m_nTexture);
    m_inflated.clear();
    m_inflated.shrink_to_fit();
    m_pBytes = nullptr;
    m_nBytes = 0;
    m_pHeaderV1 = nullptr;
    m_pHeaderV2 = nullptr;
    m_pBlocks = nullptr;
    m_pPalettes = m_pOffsets = m_pPixels = nullptr;
}

uint16_t CResMosaic::GetWidth() const
{
    // 0 when nothing is parsed.
    return m_pHeaderV1 ? m_pHeaderV1->nWidth : m_pHeaderV2 ? uint16_t(m_pHeaderV2->nWidth) : 0;
}

uint16_t CResMosaic::GetHeight() const
{
    return m_pHeaderV1 ? m_pHeaderV1->nHeight : m_pHeaderV2 ? uint16_t(m_pHeaderV2->nHeight) : 0;
}

const ResDataBlock* CResMosaic::GetDataBlock(int i) const
{
    // The sign is tested before the cast, which would make a negative number large.
    return m_pHeaderV2 && i >= 0 && uint32_t(i) < m_pHeaderV2->nBlocks ? &m_pBlocks[i] : nullptr;
}
