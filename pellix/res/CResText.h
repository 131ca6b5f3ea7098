#pragma once
// Text resources. A text that starts with the bytes 0xFF 0xFF is scrambled:
// the rest is combined with a 64-byte key.

#include <cstddef>
#include <cstdint>
#include <string>

class CResText {
public:
    bool ParseBytes(const uint8_t* data, size_t size);
    void ReleaseParsedData() { m_text.clear(); }

    // The text (may hold NUL bytes).
    const std::string& GetText() const { return m_text; }

    // The scrambled form of a text (the two marker bytes, then the bytes
    // combined with the key); unscrambling is the same combination.
    static std::string Scramble(const std::string& plain);

private:
    std::string m_text;
};
