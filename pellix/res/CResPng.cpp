#include "pellix/res/CResPng.h"

#include "pellix/base/DataBudgets.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/ResTextureHooks.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <utility>

namespace {

uint32_t BigU32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Every chunk of the file must lie inside the data and the picture must be
// within the image budget before the decoder sees it: the decoder grows its
// buffers to what chunk headers claim. Empty text when the file may be
// decoded, else the reason.
std::string CheckPng(const uint8_t* data, size_t size, bool& emptyDataChunks)
{
    emptyDataChunks = false;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || memcmp(data, kSignature, 8) != 0)
        return "no PNG signature";
    char reason[128];
    for (size_t at = 8; at < size;) {
        if (size - at < 12)
            return "chunk header cut short";
        const uint32_t length = BigU32(data + at);
        if (length > size - at - 12) {
            snprintf(reason, sizeof reason, "chunk %.4s of %u bytes past the end", reinterpret_cast<const char*>(data + at + 4),
                     length);
            return reason;
        }
        if (memcmp(data + at + 4, "IHDR", 4) == 0 && length >= 8) {
            const uint64_t width = BigU32(data + at + 8), height = BigU32(data + at + 12);
            if (width * height > kMaxImageBytes / 4) {  // two 32-bit sides times 4 would wrap
                snprintf(reason, sizeof reason, "image of %llu x %llu is over the image budget",
                         static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
                return reason;
            }
        }
        if (memcmp(data + at + 4, "IDAT", 4) == 0 && length == 0)
            emptyDataChunks = true;
        if (memcmp(data + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + size_t(length);
    }
    return {};
}

// The file without its empty data chunks (legal, but the decoder copies
// them into a buffer it has not made yet). Only called on a checked file.
std::vector<uint8_t> WithoutEmptyDataChunks(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out(data, data + 8);
    for (size_t at = 8; at + 12 <= size;) {
        const size_t length = BigU32(data + at);
        if (!(length == 0 && memcmp(data + at + 4, "IDAT", 4) == 0))
            out.insert(out.end(), data + at, data + at + 12 + length);
        if (memcmp(data + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    return out;
}

} // namespace

bool CResPng::Parse(void* pData)
{
    return ParseBytes(static_cast<const uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

bool CResPng::ParseBytes(const uint8_t* data, size_t size)
{
    ReleaseParsedData();
    if (!data || size == 0 || size > INT_MAX)
        return false;
    bool emptyDataChunks = false;
    const std::string refusal = CheckPng(data, size, emptyDataChunks);
    if (!refusal.empty()) {
        PellixLog("PNG: %s refused: %s", GetLabel().c_str(), refusal.c_str());
        return false;
    }
    std::vector<uint8_t> filtered;
    if (emptyDataChunks) {
        filtered = WithoutEmptyDataChunks(data, size);
        data = filtered.data();
        size = filtered.size();
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) {
        PellixLog("PNG: %s refused: %s", GetLabel().c_str(), stbi_failure_reason());
        return false;
    }
    const ResTextureHooks& hooks = ResGetTextureHooks();
    if (hooks.blueFirst)
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            std::swap(pixels[i * 4], pixels[i * 4 + 2]);
    m_nWidth = width;
    m_nHeight = height;
    m_nTexture = ResCreateTexture(kResFilterNearest);
    if (m_nTexture && hooks.uploadPixels)
        hooks.uploadPixels(m_nTexture, width, height, reinterpret_cast<const uint32_t*>(pixels));
    stbi_image_free(pixels);
    return true;
}

void CResPng::ReleaseParsedData()
{
    ResReleaseTexture(m_nTexture);
    m_nWidth = m_nHeight = 0;
}
