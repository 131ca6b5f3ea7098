#pragma once
// A bitmap drawn from one texture made on first draw and kept in the bitmap
// resource; also read pixel by pixel (colour gradients, lookup maps).

#include "pellix/res/CResBitmap.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidResHolder.h"
#include "pellix/video/VidTypes.h"

#include <string>

class CVidBitmapImage : public CVidImage, public VidResHolder<CResBitmap, VidFindBitmap> {
public:
    CVidBitmapImage() = default;
    explicit CVidBitmapImage(const char* name, int bitDepth = 8) : m_nBitDepth(int16_t(bitDepth))
    {
        SetResRef(name);
    }

    int GetBitCount() const;
    bool GetImageDimensions(VidPoint& size) const;
    // RGB with red in bits 0-7.
    bool GetPixelColor(uint32_t& rgb, int x, int y) const;
    bool GetPixelIndex(uint8_t& index, int x, int y) const;
    int GetPixelValue(int x, int y) const;
    // GetPixelValue of a bitmap whose file holds 4 or 8 bits a pixel, 0 for
    // any other, with one look-up of the resource (per-step tables read
    // it).
    int GetIndexedPixelValue(int x, int y) const;

    void Render(int x, int y, const VidRect& clip, uint32_t flags);
    void RenderStretched(const VidRect& destination, const VidRect& clip, uint32_t flags);
    void DrawQuad(int x, int y, VidPoint size, const VidRect& clip, uint32_t flags);
    // Binds the bitmap's texture, making it on first use; false without one.
    bool MakeTexture();

    int16_t m_nBitDepth = 8;
    std::string m_sName;
};
