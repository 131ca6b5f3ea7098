/*
 * Turns UTF-8 bytes into code points and back, and changes the case of a text inside its own
 * buffer. Conversion decodes one code point, maps it through the case pairs and encodes it again
 * at a write position that trails the read position. Upper-casing searches the pairs as they
 * stand, while lower-casing searches a second copy ordered by capital, built on first use.
 */
#include "pellix/text/Utf8.h"

#include <algorithm>
#include <array>

namespace {

constexpr Utf8CasePair kCasePairs[] = {
#include "pellix/text/CaseTable.inc"
};
constexpr size_t kCaseCount = sizeof(kCasePairs) / sizeof(kCasePairs[0]);

// The upper-case column sorted for halving search; among pairs sharing a
// capital the first pair of the table wins (I lowers to i, not dotless i).
struct UpperIndex {
    std::array<Utf8CasePair, kCaseCount> pairs;
    UpperIndex() {
        std::copy(std::begin(kCasePairs), std::end(kCasePairs), pairs.begin());
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Utf8CasePair& a, const Utf8CasePair& b) { return a.upper < b.upper; });
    }
};

// The first call builds the index, once even if several threads arrive together; later calls share
// it.
const UpperIndex& ByUpper() {
    static const UpperIndex index;
    return index;
}

int ToUpper(int c) {
    auto it = std::lower_bound(std::begin(kCasePairs), std::end(kCasePairs), c,
                               [](const Utf8CasePair& p, int v) { return p.lower < v; });
    // The search yields the first pair not below c, which may belong to another character or be
    // the end, so only an exact match counts. Characters without a pair come back unchanged.
    return (it != std::end(kCasePairs) && it->lower == c) ? it->upper : c;
}

int ToLower(int c) {
    const auto& pairs = ByUpper().pairs;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), c,
                               [](const Utf8CasePair& p, int v) { return p.upper < v; });
    return (it != pairs.end() && it->upper == c) ? it->lower : c;
}

template <int (*Map)(int)>
void Convert(char* text) {
    if (text == nullptr) {
        return;
    }
    const char* read = text;
    char* write = text;
    for (;;) {
        const char* before = read;
        int c = Utf8DecodeNext(&read);
        // A sequence that breaks off also decodes to 0, so a text ending in half a character is
        // closed before that half.
        if (c == 0) {
            break;
        }
        if (c < 0) {
            // A stray byte is kept as it stands.
            *write++ = *before;
            continue;
        }
        // Values the encoder refuses, such as 0xFFFF, write no bytes and so drop out of the text.
        Utf8EncodeAppend(&write, Map(c));
    }
    *write = '\0';
}

} // namespace

int Utf8DecodeNext(const char** cursor) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    unsigned lead = p[0];
    if (lead == 0) {
        return 0;
    }
    if (lead < 0x80) {
        *cursor += 1;
        return static_cast<int>(lead);
    }
    int follow;
    int value;
    // The lead byte's high bits tell how many bytes follow, its low bits start the value: for C3
    // A9 the start is 3, and (3 << 6) | 0x29 gives 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        follow = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        follow = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        follow = 3;
        value = lead & 0x07;
    } else {
        *cursor += 1;
        return -65;
    }
    for (int i = 1; i <= follow; ++i) {
        // A terminating NUL fails this test as well, so nothing behind the end of the text is
        // read.
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    *cursor += 1 + follow;
    return value;
}

// Adds no terminator, and the buffer needs room for up to four bytes. 0x20AC takes the three-byte
// branch and becomes E2 82 AC.
int Utf8EncodeAppend(char** writer, int codePoint) {
    unsigned char* w = reinterpret_cast<unsigned char*>(*writer);
    int n;
    if (codePoint < 0) {
        return 0;
    } else if (codePoint < 0x80) {
        w[0] = static_cast<unsigned char>(codePoint);
        n = 1;
    } else if (codePoint < 0x800) {
        w[0] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
        w[1] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        n = 2;
    } else if (codePoint < 0x10000) {
        if (codePoint == 0xFFFE || codePoint == 0xFFFF) {
            return 0;
        }
        w[0] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
        w[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        w[2] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        n = 3;
    } else if (codePoint <= 0x10FFFF) {
        w[0] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
        w[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
        w[2] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        w[3] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        n = 4;
    } else {
        return 0;
    }
    *writer += n;
    return n;
}

void Utf8MakeUpper(char* text) { Convert<ToUpper>(text); }
void Utf8MakeLower(char* text) { Convert<ToLower>(text); }

const Utf8CasePair* Utf8CaseTable(size_t* count) {
    *count = kCaseCount;
    return kCasePairs;
}
