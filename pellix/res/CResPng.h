#pragma once
// PNG images, decoded to 4 bytes per pixel and uploaded at parse.

#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>

class CResPng : public CRes {
public:
    ~CResPng() override { DropData(); }
    bool Parse(void* pData) override;
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData() override;

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nTexture = 0;
};
