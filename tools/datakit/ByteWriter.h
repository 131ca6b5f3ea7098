#pragma once
// Little-endian byte building for the format writers.

#include <cstdint>
#include <string>

namespace datakit {

class ByteWriter {
public:
    void U8(uint8_t v) { m_bytes.push_back(char(v)); }
    void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    // Raw bytes (a signature, a record).
    void Bytes(const std::string& s) { m_bytes += s; }
    // A fixed-width field, cut or padded with zero bytes (resource names).
    void Fixed(const std::string& s, size_t width)
    {
        std::string f = s.substr(0, width);
        f.resize(width, '\0');
        m_bytes += f;
    }
    // Overwrites a 32-bit value already written (offsets known later).
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = char(v >> (8 * i));
    }
    size_t Size() const { return m_bytes.size(); }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace datakit
