#pragma once
// Reading little-endian fields out of resource data. Every offset, count and
// length taken from a file goes through ResFits before it is used.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint16_t ResU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t ResU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int32_t ResI32(const uint8_t* p)
{
    return int32_t(ResU32(p));
}

inline void ResPutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Whether `length` bytes from `offset` lie inside data of `size` bytes
// (64-bit arithmetic, so products of 32-bit fields cannot wrap).
inline bool ResFits(size_t size, uint64_t offset, uint64_t length)
{
    return offset <= size && length <= uint64_t(size) - offset;
}

inline bool ResHasTag(const uint8_t* data, size_t size, size_t offset, const char* tag)
{
    size_t n = std::strlen(tag);
    return ResFits(size, offset, n) && std::memcmp(data + offset, tag, n) == 0;
}
