#pragma once
// Mosaics: version 1 (square paletted blocks, built into one texture at
// parse) and version 2 (blocks of compressed texture pages).

#include "pellix/res/ResDataBlock.h"
#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CResPVR;

class CResMosaic : public CRes {
public:
    ~CResMosaic() override { DropData(); }
    bool Parse(void* pData) override;
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData() override;

    // The compressed texture page n of mosaics and cell animations: the
    // resource "mos%.4d" of type 1028, looked up without creation and cached
    // per number (a page the table lacks is looked up again next time).
    static CResPVR* GetMosaicPage(int n);
    static void ResetMosaicPages();

    bool IsVersion2() const { return m_pHeaderV2 != nullptr; }
    uint16_t GetWidth() const;
    uint16_t GetHeight() const;
    // Version 2: data block i, or null.
    int GetBlockCount() const { return m_pHeaderV2 ? int(m_pHeaderV2->nBlocks) : 0; }
    const ResDataBlock* GetDataBlock(int i) const;
    // Version 1: the whole image as 32-bit pixels in the display's format.
    bool BuildImage(std::vector<uint32_t>& pixels) const;

    int m_nTexture = 0;

private:
    bool ParseV1();
    bool ParseV2();

    std::vector<uint8_t> m_inflated;
    const uint8_t* m_pBytes = nullptr;
    size_t m_nBytes = 0;
    const MOSHeaderV1* m_pHeaderV1 = nullptr;
    const MOSHeaderV2* m_pHeaderV2 = nullptr;
    const ResDataBlock* m_pBlocks = nullptr;
    const uint8_t* m_pPalettes = nullptr;
    const uint8_t* m_pOffsets = nullptr;
    const uint8_t* m_pPixels = nullptr;
};
