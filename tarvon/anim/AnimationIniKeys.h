#pragma once
// Key matching of the animation INI: most keys are known by their first
// four characters alone (MakeUpperFourCC: upper-cased, shorter keys padded
// with zero bytes), some are then compared whole. Numbers read as decimal
// from the value's start (0 when it does not start with one); resource
// names are upper-cased and cut.

#include "pellix/base/CString.h"
#include "pellix/text/FormatNumber.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The code MakeUpperFourCC gives a key starting with these four characters.
constexpr uint32_t AnimIniCode(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// The whole key compared without regard to case.
inline bool AnimIniKeyIs(const char* key, const char* name)
{
    for (; *key && *name; ++key, ++name)
        if (std::tolower(uint8_t(*key)) != *name)
            return false;
    return *key == 0 && *name == 0;
}

inline int32_t AnimIniNumber(const char* value)
{
    return int32_t(std::strtol(value, nullptr, 10));
}

// Trimmed at the right, upper-cased, at most `length` characters.
inline CString AnimIniName(const char* value, size_t length)
{
    char name[9] = {};
    size_t n = 0;
    for (; value[n] && n < length && n < 8; ++n)
        name[n] = char(std::toupper(uint8_t(value[n])));
    while (n > 0 && name[n - 1] == ' ')
        name[--n] = 0;
    return CString(name);
}
