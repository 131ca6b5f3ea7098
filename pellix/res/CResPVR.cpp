/*
 * Keeps a fixed list of recently drawn pages and turns packed page data into textures through the
 * upload hook. GetTexture is the way in: it moves a page to the front of the shared list g_pages,
 * and a page without a texture is then given one and filled by UploadPage. UploadPage checks the
 * header, metadata and image sizes before the hook sees the image. The list holds plain pointers,
 * so ReleaseParsedData also takes the page out of it.
 */
#include "pellix/res/CResPVR.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"
#include "pellix/res/PvrtcDecode.h"
#include "pellix/res/ResInflate.h"

#include <algorithm>
#include <vector>

namespace {

// Most recently used first.
CResPVR* g_pages[CResPVR::kMaxUploaded];

constexpr size_t kPvrHeaderSize = 52;

} // namespace

int CResPVR::GetListCount()
{
    return int(std::count_if(std::begin(g_pages), std::end(g_pages), [](CResPVR* p) { return p != nullptr; }));
}

const CResPVR* CResPVR::GetListEntry(int place)
{
    return place >= 0 && place < kMaxUploaded ? g_pages[place] : nullptr;
}

// Closes the gap, so used places stay together at the front and null ones at the back; GetTexture
// relies on this when it looks only at the last place to see whether the list is full.
void CResPVR::RemoveFromList()
{
    auto end = std::remove(std::begin(g_pages), std::end(g_pages), this);
    std::fill(end, std::end(g_pages), nullptr);
}

const uint8_t* CResPVR::GetTexture()
{
    auto at = std::find(std::begin(g_pages), std::end(g_pages), this);
    if (m_nTexture && at != std::end(g_pages)) {
        // Brings this page to the front and moves the ones before it back by one: A, B, C becomes
        // C, A, B when C is drawn.
        std::rotate(std::begin(g_pages), at, at + 1);
        return static_cast<const uint8_t*>(Demand());
    }
    // A listed page without a texture gives up its old place first; in a full list that empties
    // the last place, so no other page loses its texture.
    if (at != std::end(g_pages))
        RemoveFromList();
    if (CResPVR* last = g_pages[kMaxUploaded - 1])
        ResReleaseTexture(last->m_nTexture);
    std::move_backward(std::begin(g_pages), std::end(g_pages) - 1, std::end(g_pages));
    g_pages[0] = this;

    const auto* data = static_cast<const uint8_t*>(Demand());
    if (!data)
        return nullptr;
    m_nTexture = ResCreateTexture(m_nFilter);
    if (m_nTexture && !UploadPage(m_nTexture, data, size_t(m_nSize > 0 ? m_nSize : 0), &m_nWidth, &m_nHeight,
                                  &m_nPixelFormat, GetLabel().c_str()))
        ResReleaseTexture(m_nTexture);
    // The data comes back even when no texture could be made or filled, so a non-null result does
    // not prove an upload.
    return data;
}

bool CResPVR::UploadPage(int slot, const uint8_t* data, size_t size, int* pageWidth, int* pageHeight,
                         int* pixelFormat, const char* what)
{
    if (!ResFits(size, 0, 4)) {
        PellixLog("PVRZ: %s refused: %zu bytes hold no page", what, size);
        return false;
    }
    std::vector<uint8_t> pvr;
    size_t length = 0;
    if (!ResInflate(data + 4, size - 4, ResU32(data), pvr, length)) {
        PellixLog("PVRZ: %s refused: page does not inflate (%zu bytes)", what, size);
        return false;
    }
    // The image length is what is left after the header and its metadata;
    // a metadata size past the end would make it negative.
    if (length < kPvrHeaderSize || !ResFits(length, kPvrHeaderSize, ResU32(pvr.data() + 48))) {
        PellixLog("PVRZ: %s refused: header or metadata past the end (%zu bytes)", what, length);
        return false;
    }
    const uint32_t format = ResU32(pvr.data() + 8);
    const uint32_t height = ResU32(pvr.data() + 24), width = ResU32(pvr.data() + 28);
    // The image follows the metadata: 15 bytes of metadata put it at 52 + 15 = 67. The check above
    // keeps start within length, so length - start cannot wrap.
    const size_t start = kPvrHeaderSize + ResU32(pvr.data() + 48);
    if (width == 0 || height == 0 || width > 8192 || height > 8192) {
        PellixLog("PVRZ: %s refused: bad size %u x %u", what, width, height);
        return false;
    }
    // Only the four compressed formats are drawn, and the image must hold
    // every block its size asks for: refused here, whichever upload follows.
    if (format > 3) {
        PellixLog("PVRZ: %s refused: unknown pixel format %u", what, format);
        return false;
    }
    const size_t needed = PvrtcDataSize(format, int(width), int(height));
    if (needed == 0) {
        PellixLog("PVRZ: %s refused: %u x %u is not a page size (sides are powers of two)", what, width, height);
        return false;
    }
    if (needed > length - start) {
        PellixLog("PVRZ: %s refused: %u x %u in format %u needs %zu bytes of image, %zu present", what, width,
                  height, format, needed, length - start);
        return false;
    }
    if (pageWidth && pageHeight) {
        *pageWidth = int(width);
        *pageHeight = int(height);
    }
    if (pixelFormat)
        *pixelFormat = int(format);
    const ResTextureHooks& hooks = ResGetTextureHooks();
    return hooks.uploadPVR &&
           hooks.uploadPVR(slot, format, int(width), int(height), pvr.data() + start, length - start);
}

void CResPVR::ReleaseAll()
{
    // A page that loses its place here is no longer found in the list, so its next GetTexture
    // uploads it again.
    for (CResPVR*& page : g_pages)
        if (page) {
            ResReleaseTexture(page->m_nTexture);
            page = nullptr;
        }
}

void CResPVR::ReleaseParsedData()
{
    RemoveFromList();
    ResReleaseTexture(m_nTexture);
}
