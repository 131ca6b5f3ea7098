#pragma once
// Paletted-colour images: each pixel an intensity and one of seven colour
// ranges, turned into a 24-bit bitmap through a gradient image.

#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CResBitmap;
class CResRef;

class CResPLT : public CRes {
public:
    ~CResPLT() override { DropData(); }
    bool Parse(void* pData) override;
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData() override;

    uint32_t GetWidth() const { return m_pHeader ? m_nWidth : 0; }
    uint32_t GetHeight() const { return m_pHeader ? m_nHeight : 0; }

    // The 24-bit BMP that the pixels give through `gradient` (row r holds the
    // colours of gradient r) and the seven gradient numbers, one per range.
    // Empty when not parsed.
    std::vector<uint8_t> BuildBitmap(const CResBitmap& gradient, const uint8_t colors[7]) const;

    // Builds that bitmap through the gradient image "mpal256" and makes it the
    // data of the bitmap resource `name` (created when absent), tagged with the
    // save set unless bKeepOutOfSaveSet. False (nothing made) when this image
    // is not parsed or "mpal256" cannot be demanded.
    bool MakeBitmap(const CResRef& name, bool bKeepOutOfSaveSet, const uint8_t colors[7]);

private:
    const uint8_t* m_pHeader = nullptr;
    const uint8_t* m_pPixels = nullptr;
    uint32_t m_nWidth = 0, m_nHeight = 0;
};
