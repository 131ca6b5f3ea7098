#pragma once
// Fuzz input as a writable block: the parsers may rewrite their data.

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> FuzzBytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}
