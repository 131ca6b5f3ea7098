#pragma once
// Compressed texture pages: zlib-packed PVR textures uploaded when first
// drawn. At most 128 pages hold a texture; the least recently drawn one gives
// way to a new one.

#include "pellix/res/ResTextureHooks.h"
#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>

class CResPVR : public CRes {
public:
    static constexpr int kMaxUploaded = 128;

    ~CResPVR() override { DropData(); }
    // Keeps nothing: the page is inflated and uploaded when first drawn.
    bool Parse(void*) override { return true; }
    bool ParseBytes(const uint8_t*, size_t) { return true; }
    void ReleaseParsedData() override;

    // Makes this page the most recently used one, uploading it when it has no
    // texture; returns the page data (null when it cannot be demanded).
    const uint8_t* GetTexture();
    static void ReleaseAll();
    // How many pages hold a list place, and the page at a place (0 = newest).
    static int GetListCount();
    static const CResPVR* GetListEntry(int place);

    // Inflates a page and hands the PVR image to the upload hook; the page's
    // size in texels goes to width and height when given. A damaged page is
    // refused with a log line naming it by `what`.
    static bool UploadPage(int slot, const uint8_t* data, size_t size, int* width = nullptr,
                           int* height = nullptr, int* pixelFormat = nullptr, const char* what = "(unnamed)");

    int m_nTexture = 0;
    int m_nFilter = kResFilterLinear;
    // Size in texels of the last page uploaded (0 before the first upload).
    int m_nWidth = 0, m_nHeight = 0;
    // Pixel format number of the last page uploaded (-1 before the first).
    int m_nPixelFormat = -1;

private:
    void RemoveFromList();
};
