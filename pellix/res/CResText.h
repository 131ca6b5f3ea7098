#pragma once
// Text resources. A text that starts with the bytes 0xFF 0xFF is scrambled:
// the rest is combined with a 64-byte key.

#include "pellix/base/CString.h"
#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>

class CResText : public CRes {
public:
    ~CResText() override { DropData(); }
    bool Parse(void* pData) override;
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData() override { m_text.Empty(); }

    // The text (may hold NUL bytes: use its length).
    const CString& GetText() const { return m_text; }

    // The scrambled form of a text (the two marker bytes, then the bytes
    // combined with the key); unscrambling is the same combination.
    static CString Scramble(const char* plain, int length);

private:
    CString m_text;
};
