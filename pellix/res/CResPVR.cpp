#include "pellix/res/CResPVR.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"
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

void CResPVR::RemoveFromList()
{
    auto end = std::remove(std::begin(g_pages), std::end(g_pages), this);
    std::fill(end, std::end(g_pages), nullptr);
}

const uint8_t* CResPVR::GetTexture()
{
    auto at = std::find(std::begin(g_pages), std::end(g_pages), this);
    if (m_nTexture && at != std::end(g_pages)) {
        std::rotate(std::begin(g_pages), at, at + 1);
        return static_cast<const uint8_t*>(Demand());
    }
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
    if (m_nTexture && !UploadPage(m_nTexture, data, size_t(m_nSize > 0 ? m_nSize : 0), &m_nWidth, &m_nHeight, &m_nPixelFormat))
        ResReleaseTexture(m_nTexture);
    return data;
}

bool CResPVR::UploadPage(int slot, const uint8_t* data, size_t size, int* pageWidth, int* pageHeight,
                         int* pixelFormat)
{
    if (!ResFits(size, 0, 4))
        return false;
    std::vector<uint8_t> pvr;
    size_t length = 0;
    if (!ResInflate(data + 4, size - 4, ResU32(data), pvr, length)) {
        PellixLog("PVRZ: page does not inflate (%zu bytes)", size);
        return false;
    }
    // The image length is what is left after the header and its metadata;
    // a metadata size past the end would make it negative.
    if (length < kPvrHeaderSize || !ResFits(length, kPvrHeaderSize, ResU32(pvr.data() + 48))) {
        PellixLog("PVRZ: header or metadata past the end (%zu bytes)", length);
        return false;
    }
    const uint32_t format = ResU32(pvr.data() + 8);
    const uint32_t height = ResU32(pvr.data() + 24), width = ResU32(pvr.data() + 28);
    const size_t start = kPvrHeaderSize + ResU32(pvr.data() + 48);
    if (width == 0 || height == 0 || width > 8192 || height > 8192) {
        PellixLog("PVRZ: bad size %u x %u", width, height);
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
