#include "pellix/res/CResPng.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResTextureHooks.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <climits>
#include <utility>

bool CResPng::Parse(void* pData)
{
    return ParseBytes(static_cast<const uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

bool CResPng::ParseBytes(const uint8_t* data, size_t size)
{
    ReleaseParsedData();
    if (!data || size == 0 || size > INT_MAX)
        return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) {
        PellixLog("PNG: %s", stbi_failure_reason());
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
