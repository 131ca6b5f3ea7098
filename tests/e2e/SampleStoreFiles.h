#pragma once
// Reading the store files the sample writes into the install root: a whole
// file, and little-endian fields of it (0 past its end).

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace sample_store_files {

inline std::string Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

inline uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    if (at + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

inline uint16_t U16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    if (at + 2 <= bytes.size())
        std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

} // namespace sample_store_files
