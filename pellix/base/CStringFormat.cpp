// The measuring pass of CString::FormatV: a minimum buffer size for a format
// and its arguments, walked the way the formatter will walk them.

#include "pellix/base/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// The size prefix of one conversion. It picks the type va_arg reads, so a prefix taken wrongly
// would put each later argument out of step.
enum Prefix { kNone, kNarrow, kWide, kInt64, kLongDouble };

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Leaves p on the first character that is not a digit; no digits give 0. The cap of 1 << 24 is
// applied after each digit, so the next value * 10 + 9 is at most 167772169 and fits an int
// however long the run.
int ReadNumber(const char*& p)
{
    int value = 0;
    while (IsDigit(*p)) {
        value = std::min(value * 10 + (*p - '0'), 1 << 24);
        ++p;
    }
    return value;
}

// snprintf returns the full length even when it has to cut the text, so only that length is used
// and the scratch text is thrown away.
int MeasureFloat(double value, int width, int precision)
{
    // The largest double has 309 digits before the point; with a sign, the point, 6 decimals and
    // the NUL that makes 318.
    int size = std::max(width, precision + 318);
    char* scratch = static_cast<char*>(std::malloc(size_t(size)));
    // The 6 extra decimals cover a plain %f, which prints 6. With a precision the result runs
    // high: 3.14159 under %.2f measures 10 but prints as 3.14.
    int length = std::snprintf(scratch, size_t(size), "%*.*f", width, precision + 6, value);
    std::free(scratch);
    return std::max(length, 0);
}

} // namespace

// Literal characters count 1 each; a conversion reads its argument and adds an estimate, so
// "ab%5d" gives 2 + 32 = 34, without the NUL. The walk uses up args: a caller that formats
// afterwards needs its own va_copy.
int CString::MeasureFormat(const char* format, va_list args)
{
    int total = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            ++total;
            continue;
        }
        ++p;
        if (*p == '%') {
            ++total;
            continue;
        }

        int width = 0;
        // A leading 0 is a flag, so "%05d" leaves the 5 for ReadNumber. A * is read here because
        // its int comes before the value in the list; a negative one means left alignment, hence
        // abs.
        for (; *p != '\0'; ++p) {
            if (*p == '#')
                total += 2;
            else if (*p == '*')
                width = std::abs(va_arg(args, int));
            else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ')
                break;
        }
        if (width == 0)
            width = ReadNumber(p);

        // 0 stands for no precision and for an explicit .0 alike, so %.0s is measured over the
        // whole string.
        int precision = 0;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = std::max(va_arg(args, int), 0);
                ++p;
            } else {
                precision = ReadNumber(p);
            }
        }

        Prefix prefix = kNone;
        if (std::strncmp(p, "I64", 3) == 0) {
            prefix = kInt64;
            p += 3;
        } else {
            switch (*p) {
            case 'h':
                prefix = kNarrow;
                ++p;
                if (*p == 'h')
                    ++p;
                break;
            case 'l':
                ++p;
                if (*p == 'l') {
                    prefix = kInt64;
                    ++p;
                } else {
                    prefix = kWide;
                }
                break;
            // The C99 size prefixes keep the walk in step with the arguments.
            case 'z':
            case 'j':
            case 't':
            case 'q':
                prefix = kInt64;
                ++p;
                break;
            case 'L':
                prefix = kLongDouble;
                ++p;
                break;
            case 'F':
            case 'N':
                ++p;
                break;
            default:
                break;
            }
        }
        // The format ended inside a conversion. Going on would let the loop's ++p step past the
        // NUL.
        if (*p == '\0')
            break;

        int item = 0;
        bool text = false;
        char conversion = *p;
        bool narrowOrNone = prefix == kNone || prefix == kNarrow || prefix == kWide;
        if ((conversion == 'c' || conversion == 'C') && narrowOrNone) {
            (void)va_arg(args, int);
            item = 2;
            text = true;
        } else if ((conversion == 's' && (prefix == kNone || prefix == kNarrow)) ||
                   (conversion == 'S' && prefix == kNarrow)) {
            // With a precision, strnlen reads no further than that many bytes, so the text then
            // needs no NUL.
            const char* s = va_arg(args, const char*);
            if (s == nullptr)
                item = 6;
            else
                item = std::max(int(precision > 0 ? strnlen(s, size_t(precision)) : std::strlen(s)), 1);
            text = true;
        } else if ((conversion == 'S' && prefix == kNone) || ((conversion == 's' || conversion == 'S') && prefix == kWide)) {
            const wchar_t* s = va_arg(args, const wchar_t*);
            if (s == nullptr)
                item = 6;
            else
                item = std::max(int(precision > 0 ? wcsnlen(s, size_t(precision)) : std::wcslen(s)), 1);
            text = true;
        } else {
            switch (conversion) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                // Arguments of h and hh arrive promoted to int, so they need no case of their own.
                if (prefix == kInt64)
                    (void)va_arg(args, long long);
                else if (prefix == kWide)
                    (void)va_arg(args, long);
                else
                    (void)va_arg(args, int);
                // The longest 64-bit number has 22 digits, in octal, so 32 covers an integer
                // without width or precision.
                item = std::max(32, width + precision);
                break;
            case 'p':
                (void)va_arg(args, void*);
                item = std::max(32, width + precision);
                break;
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (prefix == kLongDouble)
                    (void)va_arg(args, long double);
                else
                    (void)va_arg(args, double);
                item = std::max(128, width + precision);
                break;
            case 'f':
                if (prefix == kLongDouble)
                    item = MeasureFloat(double(va_arg(args, long double)), width, precision);
                else
                    item = MeasureFloat(va_arg(args, double), width, precision);
                break;
            // Prints nothing, but its pointer must still be taken from the list.
            case 'n':
                (void)va_arg(args, int*);
                item = 0;
                break;
            default:
                item = 0;
                break;
            }
        }
        if (text) {
            // Cut first, then pad, as printf does: "%6.2s" with "abcd" is cut to 2 and padded to
            // 6.
            if (precision > 0)
                item = std::min(item, precision);
            item = std::max(item, width);
        }
        total += item;
    }
    return total;
}
