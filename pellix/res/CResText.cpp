/*
 * Turns raw bytes into a CString, undoing the key when the marker is present. ParseBytes and
 * Scramble share Combine, so what one writes the other reads.
 */
#include "pellix/res/CResText.h"

#include "pellix/base/PellixLog.h"

#include <climits>

namespace {

constexpr uint8_t kKey[64] = {
    0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xF4, 0x61, 0x9D, 0x3C, 0xA7, 0x05, 0xE2, 0x78, 0x4F, 0xB6, 0x13,
    0xD9, 0x24, 0x8B, 0x6E, 0xF1, 0x37, 0x0A, 0xC5, 0x92, 0x5E, 0xAB, 0x46, 0x1D, 0xE8, 0x73, 0xBC,
    0x29, 0x84, 0xFE, 0x51, 0x0C, 0x9A, 0x67, 0xD3, 0x3F, 0xB0, 0x15, 0xCA, 0x86, 0x4B, 0xE1, 0x70,
    0x98, 0x2D, 0xC7, 0x6A, 0x03, 0xBF, 0x54, 0xE6, 0x31, 0x8D, 0xFA, 0x47, 0x1E, 0xA2, 0x7C, 0xD5,
};

// XOR is its own inverse, so one routine serves both directions: 0x41 with key byte 0x5A gives
// 0x1B, and 0x1B with 0x5A gives 0x41 again.
void Combine(char* s, int length)
{
    for (int i = 0; i < length; ++i)
        s[i] = char(uint8_t(s[i]) ^ kKey[i % 64]);
}

} // namespace

bool CResText::Parse(void* pData)
{
    return ParseBytes(static_cast<const uint8_t*>(pData), m_nSize > 0 ? size_t(m_nSize) : 0);
}

bool CResText::ParseBytes(const uint8_t* data, size_t size)
{
    m_text.Empty();
    if (!data)
        return false;
    if (size > size_t(INT_MAX) - 1) {
        PellixLog("Text: %s refused: %zu bytes are too many", GetLabel().c_str(), size);
        return false;
    }
    // The size test keeps data[1] inside the data; a file of just the two marker bytes gives an
    // empty text.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFF) {
        m_text = CString(reinterpret_cast<const char*>(data) + 2, int(size - 2));
        const int length = m_text.GetLength();
        Combine(m_text.GetBufferSetLength(length), length);
        m_text.ReleaseBuffer(length);
    } else {
        m_text = CString(reinterpret_cast<const char*>(data), int(size));
    }
    return true;
}

CString CResText::Scramble(const char* plain, int length)
{
    CString s(plain, length);
    Combine(s.GetBufferSetLength(length), length);
    // The length is given outright because combined bytes may be NUL.
    s.ReleaseBuffer(length);
    return CString("\xFF\xFF") + s;
}
