/*
 * Checks UTF-8 decoding and encoding, in-place case conversion, number formatting and
 * four-character codes against literal expected results. Most tests walk a local table of cases,
 * so a new rule usually needs just another row. Encoder output is fed back to the decoder, and the
 * encoder also measures both sides of the case pairs, so a change there can fail several tests.
 * FormatNumber hands out shared buffers in rotation, which makes the number of calls between
 * taking and reading a pointer matter.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pellix/text/FormatNumber.h"
#include "pellix/text/Utf8.h"
#include "tests/support/LogCapture.h"

namespace {

// moved counts bytes, not characters. It tells a bad byte, which yields -65 and is stepped over,
// from text that ends early, which yields 0 and leaves the cursor in place.
struct DecodeCase {
    const char* bytes;
    int codePoint;
    int moved;
};

TEST(Utf8DecodeNextTest, DecodesAndMovesOrStops) {
    const DecodeCase cases[] = {
        {"A", 65, 1},
        {"\xC3\xA9", 233, 2},             // é
        {"\xE4\xB8\xAD", 0x4E2D, 3},      // ideograph
        {"\xF0\x9F\x98\x80", 0x1F600, 4}, // outside the basic plane
        {"\xA9x", -65, 1},                // lone continuation byte
        {"\xFFx", -65, 1},                // invalid lead byte
        {"\xC3" "A", 0, 0},               // sequence cut short: stays put
        {"\xE4\xB8", 0, 0},               // cut by the end of the text
        {"", 0, 0},
    };
    for (const DecodeCase& c : cases) {
        const char* cursor = c.bytes;
        EXPECT_EQ(Utf8DecodeNext(&cursor), c.codePoint) << c.bytes;
        EXPECT_EQ(cursor - c.bytes, c.moved) << c.bytes;
    }
}

TEST(Utf8EncodeAppendTest, WritesEachLengthAndRefusesNonCharacters) {
    const struct {
        int codePoint;
        const char* bytes;
    } cases[] = {
        {0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xFFFE, ""}, {0xFFFF, ""}, {0x110000, ""},
    };
    for (const auto& c : cases) {
        // The zero fill supplies the terminator for the string comparison, and it makes a refused
        // code point show up as an empty string with n equal to 0.
        char buffer[8] = {};
        char* writer = buffer;
        int n = Utf8EncodeAppend(&writer, c.codePoint);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.bytes))) << std::hex << c.codePoint;
        EXPECT_EQ(writer - buffer, n);
        EXPECT_STREQ(buffer, c.bytes);
        // Round trip through the decoder.
        if (n > 0) {
            const char* cursor = buffer;
            EXPECT_EQ(Utf8DecodeNext(&cursor), c.codePoint);
        }
    }
}

// Takes a copy because the conversion writes in place. Returning c_str() rebuilds the string up to
// its first NUL: the dotless i goes from two bytes to one, and returning s itself would keep the
// old length.
std::string Upper(std::string s) {
    Utf8MakeUpper(s.data());
    return s.c_str();
}
std::string Lower(std::string s) {
    Utf8MakeLower(s.data());
    return s.c_str();
}

TEST(Utf8CaseTest, UpperAndLowerThroughTheTable) {
    EXPECT_EQ(Upper("stra\xC3\x9F" "e"), "STRA\xC3\x9F" "E");  // ß has no capital pair
    EXPECT_EQ(Upper("\xC4\xB1"), "I");                           // dotless i shrinks to I
    EXPECT_EQ(Lower("\xC5\xB8"), "\xC3\xBF");                    // Ÿ to ÿ
    EXPECT_EQ(Lower("I"), "i");                                  // never the dotless i
    EXPECT_EQ(Upper("\xCE\xB1\xCF\x89 \xD0\xB6 \xD5\xA1"), "\xCE\x91\xCE\xA9 \xD0\x96 \xD4\xB1");  // Greek, Cyrillic, Armenian
    EXPECT_EQ(Upper("\xE1\x83\x90"), "\xE1\x82\xA0");            // Mkhedruli to Asomtavruli
    EXPECT_EQ(Upper("\xEF\xBD\x81\xE2\x93\x90"), "\xEF\xBC\xA1\xE2\x92\xB6");  // fullwidth a, circled a
    EXPECT_EQ(Lower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    // A stray byte survives a conversion unchanged.
    EXPECT_EQ(Upper("a\xA9z"), "A\xA9Z");
}

TEST(Utf8CaseTest, TableIsSortedAndNeverGrowsText) {
    size_t count = 0;
    const Utf8CasePair* pairs = Utf8CaseTable(&count);
    ASSERT_GT(count, 0u);
    int capitalI = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Strictly less, so a duplicate lower-case code fails as well as a misplaced one.
            EXPECT_LT(pairs[i - 1].lower, pairs[i].lower) << i;
        }
        capitalI += pairs[i].upper == 'I';
        char lower[8] = {}, upper[8] = {};
        char* w = lower;
        int lowerLength = Utf8EncodeAppend(&w, pairs[i].lower);
        // The encoder has moved w along the first buffer, so it must be pointed at the second.
        w = upper;
        int upperLength = Utf8EncodeAppend(&w, pairs[i].upper);
        if (pairs[i].lower != 0x131) {
            EXPECT_EQ(lowerLength, upperLength) << std::hex << pairs[i].lower;
        }
    }
    EXPECT_EQ(capitalI, 2);
}

TEST(FormatNumberTest, FormsOfTheNumber) {
    const struct {
        // The flags decide what value means: FORMAT_CLOCK reads seconds, so 3725 is 1 hour, 2
        // minutes and 5 seconds, and FORMAT_MONTH counts from 0, so 8 is September.
        int value;
        uint32_t flags;
        const char* text;
    } cases[] = {
        {1234567, 0, "1,234,567"},
        {1234567, FORMAT_NO_SEPARATORS, "1234567"},
        {1234567, FORMAT_ABBREVIATE, "1.23M"},
        {123456, FORMAT_ABBREVIATE, "123k"},
        {12345678, FORMAT_ABBREVIATE, "12.3M"},
        {1234567890, FORMAT_ABBREVIATE, "1.23B"},
        {99999, FORMAT_ABBREVIATE, "99,999"},
        {123, 0, "123"},
        {1000, 0, "1,000"},
        {0, 0, "0"},
        {-5, FORMAT_MONEY, "^1-$5^-"},
        {5, FORMAT_MONEY | FORMAT_GREEN, "^2$5^-"},
        {5, FORMAT_GREEN | FORMAT_GREY, "^85^-"},
        {-7, FORMAT_RED | FORMAT_PERCENT, "^1-7%^-"},
        {-2147483647 - 1, 0, "-2,147,483,648"},
        {22, FORMAT_ORDINAL, "22nd"},
        {11, FORMAT_ORDINAL, "11th"},
        {101, FORMAT_ORDINAL, "101st"},
        {113, FORMAT_ORDINAL, "113th"},
        {3, FORMAT_ORDINAL, "3rd"},
        {3725, FORMAT_CLOCK, "1:02:05"},
        {3605, FORMAT_CLOCK, "1::05"},
        {5, FORMAT_CLOCK, ":05"},
        {0, FORMAT_MONTH, "January"},
        {8, FORMAT_MONTH | FORMAT_ABBREVIATE, "Sep"},
        {11, FORMAT_MONTH, "December"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        int length = FormatNumberInto(buffer, sizeof buffer, c.value, c.flags);
        EXPECT_STREQ(buffer, c.text) << c.value << " flags " << c.flags;
        // The returned length includes the terminator, so "0" gives 2.
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)) + 1);
    }
}

TEST(FormatNumberTest, MonthOutsideTheYearShowsTheNumber) {
    LogCapture log;
    for (int value : {12, -1, 1000000}) {
        const char* text = FormatNumber(value, FORMAT_MONTH);
        // Compared as strings because the two calls return different buffers, and bare pointers
        // would compare by address.
        EXPECT_EQ(std::string(text), std::string(FormatNumber(value, 0)));
    }
    EXPECT_EQ(log.Count("FormatNumber: month"), 3u);
}

TEST(FormatNumberTest, RefusesASmallBufferAndRotatesFourBuffers) {
    LogCapture log;
    // Filled beforehand so that the empty result proves the refusal wrote a terminator.
    // "1,234,567" needs 10 bytes.
    char small[5] = "xxxx";
    EXPECT_EQ(FormatNumberInto(small, sizeof small, 1234567, 0), 0);
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(log.Contains("does not fit a buffer of 5 bytes"));

    // Holds wherever earlier tests left the rotation, since only the calls after this one count.
    const char* first = FormatNumber(1, 0);
    FormatNumber(2, 0);
    FormatNumber(3, 0);
    EXPECT_STREQ(first, "1");
    FormatNumber(4, 0);
    FormatNumber(5, 0);  // the fifth reuses the first buffer
    EXPECT_STREQ(first, "5");
}

TEST(MakeUpperFourCCTest, PacksAndUpperCases) {
    // The first character lands in the lowest byte: 'A' is 0x41 and 'B' 0x42, giving 0x4241.
    EXPECT_EQ(MakeUpperFourCC("ab"), 0x4241u);
    EXPECT_EQ(MakeUpperFourCC("a"), 0x41u);
    EXPECT_EQ(MakeUpperFourCC("abc"), 0x00434241u);  // NUL is the fourth byte
    // Characters after the fourth are ignored, here the q.
    EXPECT_EQ(MakeUpperFourCC("wxyzq"), 0x5A595857u);
    EXPECT_EQ(MakeUpperFourCC("1"), 0x11u);  // numerals lose bit 5 too
    EXPECT_EQ(MakeUpperFourCC(""), 0u);
    EXPECT_EQ(MakeUpperFourCC(nullptr), 0u);
}

} // namespace
