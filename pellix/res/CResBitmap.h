#pragma once
// Windows bitmaps of 4, 8, 24 and 32 bits; 8-bit run-length compressed
// images are decoded to 32-bit rows at parse.

#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CResBitmapColor {
    uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

class CResBitmap : public CRes {
public:
    ~CResBitmap() override { DropData(); }
    bool Parse(void* pData) override;
    // Parses bitmap data in place (an RLE8 header is rewritten to 32 bits).
    bool ParseBytes(uint8_t* data, size_t size);
    void ReleaseParsedData() override;

    int GetBitCount() const;
    int GetColorCount() const { return m_pFileHeader ? m_nColors : -1; }
    const CResBitmapColor* GetPalette() const { return m_pPalette; }
    // Palette entries that really lie in the data (at most 256); the colour
    // count of the header may promise more.
    int GetPaletteEntryCount() const { return m_nPaletteEntries; }
    const uint8_t* GetPixels() const { return m_pPixels; }
    bool GetSize(int& width, int& height) const;
    int GetRowWords() const { return m_nRowWords; }
    // x, y from the top-left corner.
    uint8_t GetPixelIndex(int x, int y) const;
    bool GetPixelColor(int x, int y, CResBitmapColor& out) const;
    // The colours, as red | green << 8 | blue << 16, of the pixel at (x, y)
    // and of its right, lower and lower-right neighbours (the four a light
    // map blends around a point): `fallback` for the first when it cannot
    // be read, the first's colour for a neighbour that cannot.
    void GetFourColors(int x, int y, uint32_t fallback, uint32_t (&out)[4]) const;

    int m_nTexture = 0;  // made by the bitmap drawing code

private:
    bool DecodeRle8(uint32_t pixelOffset);
    const uint8_t* PixelAt(int x, int y) const;

    uint8_t* m_pFileHeader = nullptr;
    uint8_t* m_pInfoHeader = nullptr;
    const CResBitmapColor* m_pPalette = nullptr;
    int m_nColors = -1;
    int m_nPaletteEntries = 0;   // entries that really lie in the data
    const uint8_t* m_pPixels = nullptr;
    int m_nRowWords = 0;
    int m_nWidth = 0, m_nHeight = 0;
    std::vector<uint8_t> m_decoded;
    const uint8_t* m_pBytes = nullptr;
    size_t m_nBytes = 0;
};
