/*
 * String helpers that give back a new string or a yes/no answer and leave the caller's strings
 * unchanged. Case is compared and converted byte by byte.
 */
#include "pellix/res/ResText.h"

#include <cctype>

namespace {
// A fixed set, so the C locale cannot change what is trimmed.
bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

bool ResEqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // Without the cast a negative char would be undefined input for toupper.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i])))
            return false;
    return true;
}

std::string ResUpper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

std::string ResTrimLeft(const std::string& s)
{
    size_t b = 0;
    while (b < s.size() && Blank(s[b]))
        ++b;
    // For an all-blank string b equals the size, and substr gives an empty string.
    return s.substr(b);
}

std::string ResTrimRight(const std::string& s)
{
    size_t e = s.size();
    while (e > 0 && Blank(s[e - 1]))
        --e;
    return s.substr(0, e);
}

std::string ResTrim(const std::string& s)
{
    return ResTrimLeft(ResTrimRight(s));
}
