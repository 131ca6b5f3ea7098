#pragma once
// Little-endian reads of item and spell file fields. Callers read only
// inside a header or record the resource holder has checked against the
// data size.

#include <cstdint>
#include <cstring>

namespace ItemBytes {

inline uint16_t U16(const uint8_t* p, int at)
{
    return uint16_t(p[at] | p[at + 1] << 8);
}

inline uint32_t U32(const uint8_t* p, int at)
{
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}

// A 48-byte effect entry copied out of the resource data: the effect
// factory may rewrite its record, and the data may be a read-only view.
struct EffectCopy {
    explicit EffectCopy(const uint8_t* record) { std::memcpy(m_bytes, record, sizeof m_bytes); }
    uint8_t m_bytes[48];
};

// Whether entry n is the first of its table that lies outside the data.
// Entries are contiguous, so every later one lies outside too: a damaged
// header that claims thousands of entries is reported once, not per entry.
template <class Entry>
bool IsFirstOutside(int32_t n, Entry entry)
{
    return n == 0 || entry(n - 1) != nullptr;
}

} // namespace ItemBytes
