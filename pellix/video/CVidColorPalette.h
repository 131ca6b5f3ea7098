#pragma once
// Palettes and their realisation into the shared 256-entry colour table that
// paletted images (cells, tiles, bitmaps) are decoded through. Type 0 is a
// simple palette over entries held elsewhere; type 1 a range palette with its
// own table: seven recolourable ranges of twelve entries and 21 mixes.

#include <cstdint>

class CVidImage;
class CVidBitmapImage;

// Entry and colour constants. Palette entries are blue, green, red, alpha.
constexpr uint32_t VID_GREEN_KEY_ENTRY = 0x0000FF00u;  // blue 0, green 255, red 0, alpha 0
constexpr uint32_t VID_TRANSPARENT_PIXEL = 0xFF00u;    // the decoders' transparent key

class CVidColorPalette {
public:
    explicit CVidColorPalette(int type = 0);
    ~CVidColorPalette();
    CVidColorPalette(const CVidColorPalette&) = delete;
    CVidColorPalette& operator=(const CVidColorPalette&) = delete;

    void SetType(int type);
    void SetEntries(const uint32_t* entries, int count, int type);
    void CopyFrom(const CVidColorPalette& other);
    uint32_t SetEntryRGB(int index, uint32_t rgb);
    void SetRange(int range, int row, CVidBitmapImage& gradient);
    // Realises the palette into `table` (256 entries in the display's pixel
    // format) with the drawing flags, the image's colour state and an alpha.
    void Realize(uint32_t* table, uint32_t flags, const CVidImage& image, int alpha);
    int GetFixedEntryCount(uint32_t flags) const;

    uint32_t m_nPhase = 0;
    uint32_t m_nRandomOffset = 0;
    uint32_t* m_pEntries = nullptr;
    int32_t m_nCount = -1;
    int16_t m_nType = 0;
    uint8_t m_bOwnsEntries = 0;
    uint8_t m_bMixesComputed = 0;
    uint8_t m_rangeRows[7] = {};

private:
    void UpdatePhase();
    void RealizeSimple(uint32_t* table, uint32_t flags, const CVidImage& image, int alpha);
    void RealizeRanges(uint32_t* table, uint32_t flags, const CVidImage& image, int alpha);
    void FreeOwned();
    void OwnCopyOf(const uint32_t* entries, int count);
    bool m_bRandomDrawn = false;
};

// The shared colour table: filled immediately before a paletted image is
// decoded, never kept between draws.
uint32_t* VidColorTable();
