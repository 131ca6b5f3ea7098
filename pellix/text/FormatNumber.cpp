#include "pellix/text/FormatNumber.h"

#include <cstring>

#include "pellix/base/PellixLog.h"

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Appends within a fixed buffer; remembers an overflow instead of writing past.
struct TextOut {
    char* buffer;
    size_t size;
    size_t length = 0;
    bool overflow = false;

    void Put(char c) {
        if (length + 1 >= size) {
            overflow = true;
            return;
        }
        buffer[length++] = c;
    }
    void Put(const char* text, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            Put(text[i]);
        }
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
};

// Decimal numerals of a non-negative value, most significant first.
int Numerals(uint64_t value, char* out) {
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) {
        out[i] = reversed[n - 1 - i];
    }
    return n;
}

void PutTwoDigits(TextOut& out, uint64_t v) {
    out.Put(static_cast<char>('0' + (v / 10) % 10));
    out.Put(static_cast<char>('0' + v % 10));
}

void PutClock(TextOut& out, uint64_t seconds) {
    char digits[24];
    if (seconds >= 3600) {
        int n = Numerals(seconds / 3600, digits);
        out.Put(digits, static_cast<size_t>(n));
        out.Put(':');
    }
    uint64_t rest = seconds % 3600;
    // Under a minute the minutes are left out altogether: 3605 reads "1::05".
    if (rest >= 60) {
        PutTwoDigits(out, rest / 60);
    }
    out.Put(':');
    PutTwoDigits(out, rest % 60);
}

void PutAbbreviated(TextOut& out, const char* digits, int n) {
    for (int i = 0; i < 3; ++i) {
        out.Put(digits[i]);
        int fromRight = n - 1 - i;
        if (i != 2 && fromRight % 3 == 0) {
            out.Put('.');
        }
    }
    out.Put(n == 6 ? 'k' : n <= 9 ? 'M' : 'B');
}

void PutPlain(TextOut& out, const char* digits, int n, bool separators) {
    for (int i = 0; i < n; ++i) {
        out.Put(digits[i]);
        int right = n - 1 - i;
        if (separators && right > 0 && right % 3 == 0) {
            out.Put(',');
        }
    }
}

const char* OrdinalSuffix(const char* digits, int n) {
    if (n >= 2 && digits[n - 2] == '1') {
        return "th";
    }
    switch (digits[n - 1]) {
    case '1': return "st";
    case '2': return "nd";
    case '3': return "rd";
    default: return "th";
    }
}

} // namespace

int FormatNumberInto(char* buffer, size_t size, int value, uint32_t flags) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    TextOut out{buffer, size};
    bool negative = value < 0;
    uint64_t magnitude = negative ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
    bool redMoney = negative && (flags & FORMAT_MONEY);

    const char* colour = nullptr;
    if (flags & FORMAT_GREY) {
        colour = "^8";
    } else if ((flags & FORMAT_RED) || redMoney) {
        colour = "^1";
    } else if (flags & FORMAT_GREEN) {
        colour = "^2";
    }
    if (colour != nullptr) {
        out.Put(colour);
    }
    if (negative) {
        out.Put('-');
    }
    if (flags & FORMAT_MONEY) {
        out.Put('$');
    }

    char digits[24];
    int n = Numerals(magnitude, digits);
    bool monthInRange = value >= 0 && value < 12;
    if ((flags & FORMAT_MONTH) && !monthInRange) {
        // Only names 0-11 exist: anything else is shown as the number.
        PellixLog("FormatNumber: month %d is out of range", value);
    }
    if ((flags & FORMAT_MONTH) && monthInRange) {
        const char* name = kMonthNames[value];
        out.Put(name, (flags & FORMAT_ABBREVIATE) ? 3 : std::strlen(name));
    } else if (flags & FORMAT_CLOCK) {
        PutClock(out, magnitude);
    } else if (magnitude == 0) {
        out.Put('0');
    } else if ((flags & FORMAT_ABBREVIATE) && n >= 6) {
        PutAbbreviated(out, digits, n);
    } else {
        PutPlain(out, digits, n, (flags & FORMAT_NO_SEPARATORS) == 0);
        if (flags & FORMAT_ORDINAL) {
            out.Put(OrdinalSuffix(digits, n));
        }
    }

    if (flags & FORMAT_PERCENT) {
        out.Put('%');
    }
    if (colour != nullptr) {
        out.Put("^-");
    }
    if (out.overflow) {
        PellixLog("FormatNumber: %d does not fit a buffer of %zu bytes", value, size);
        buffer[0] = '\0';
        return 0;
    }
    buffer[out.length] = '\0';
    return static_cast<int>(out.length + 1);
}

const char* FormatNumber(int value, uint32_t flags) {
    static char buffers[4][64];
    static int next = 0;
    char* buffer = buffers[next];
    next = (next + 1) & 3;
    FormatNumberInto(buffer, sizeof(buffers[0]), value, flags);
    return buffer;
}

uint32_t MakeUpperFourCC(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return 0;
    }
    size_t length = std::strlen(text);
    size_t take = length == 1 ? 1 : length == 2 ? 2 : 4;
    uint32_t code = 0;
    for (size_t i = 0; i < take; ++i) {
        // A three-character text reads its NUL as the fourth byte.
        code |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
    return code & 0xDFDFDFDFu;
}
