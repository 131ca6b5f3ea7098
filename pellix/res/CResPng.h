#pragma once
// PNG images, decoded to 4 bytes per pixel and uploaded at parse.

#include <cstddef>
#include <cstdint>

class CResPng {
public:
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData();

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nTexture = 0;
};
