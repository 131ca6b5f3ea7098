/*
 * Checks resource names held as eight bytes, upper-cased and padded with zeros, with no terminator
 * when all eight are used. The tests build names from text, strings and raw fields, then compare,
 * append and copy them out. Bytes looks at the full field, so leftovers behind a zero are noticed.
 */
#include "pellix/base/CResRef.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Taking a char array of nine forces each expected literal to spell out all eight bytes, plus its
// own terminator.
bool Bytes(const CResRef& ref, const char (&expected)[9])
{
    return std::memcmp(ref.GetResRef(), expected, 8) == 0;
}

} // namespace

TEST(CResRefTest, TextIsUpperCasedAndCutToEightBytes)
{
    EXPECT_TRUE(Bytes(CResRef("sppr101x"), "SPPR101X"));
    EXPECT_TRUE(Bytes(CResRef("abcdefghij"), "ABCDEFGH"));
    EXPECT_TRUE(Bytes(CResRef("\xC3\xA9-a"), "\xC3\xA9-A\0\0\0\0"));
    // A CString has a stored length, so the zero inside it is copied and "cd" kept. A raw field,
    // in the next test, ends at its first zero.
    EXPECT_TRUE(Bytes(CResRef(CString("ab\0cd", 5)), "AB\0CD\0\0\0"));
    EXPECT_TRUE(Bytes(CResRef(), "\0\0\0\0\0\0\0\0"));
    EXPECT_TRUE(Bytes(CResRef(static_cast<const char*>(nullptr)), "\0\0\0\0\0\0\0\0"));
    CResRef r("long");
    r = "x";
    EXPECT_TRUE(Bytes(r, "X\0\0\0\0\0\0\0"));
    EXPECT_FALSE(CResRef().IsValid());
    EXPECT_TRUE(r.IsValid());
}

TEST(CResRefTest, RawFieldsAreNormalisedUpToTheirFirstZero)
{
    const uint8_t field[8] = {'a', 'b', 0, 'x', 'y', 'z', 'q', 'r'};
    CResRef r(field);
    EXPECT_TRUE(Bytes(r, "AB\0\0\0\0\0\0"));
    uint8_t raw[8] = {'s', 'w', 'o', 'r', 'd', '0', '1', 'z'};
    CResRef::MakeUpper(raw);
    EXPECT_EQ(std::memcmp(raw, "SWORD01Z", 8), 0);
    uint8_t out[8];
    CResRef("ring").CopyTo(out);
    EXPECT_EQ(std::memcmp(out, "RING\0\0\0\0", 8), 0);
}

TEST(CResRefTest, ComparesWithoutCaseUpToTheGivenTextsEnd)
{
    CResRef abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc == "ABC");
    EXPECT_FALSE(abc == "ABCD");
    // The text ends after "AB" but the name goes on with 'C', so a mere prefix is not equal.
    EXPECT_FALSE(abc == "AB");
    EXPECT_TRUE(abc != "ab");
    EXPECT_TRUE(abc == CString("aBc"));
    EXPECT_TRUE(CResRef("abcdefgh") == "abcdefghij"); // only eight positions
    EXPECT_TRUE(abc == CResRef("ABC"));
    EXPECT_TRUE(abc != CResRef("ABD"));
    EXPECT_TRUE(ResRefStartsWithNoCase(abc, "ab"));
    // The name has seven characters, so its eighth position is zero and differs from 'X'. With
    // eight characters, as below, the text beyond them is ignored.
    EXPECT_TRUE(ResRefStartsWithNoCase(CResRef("spwi101"), "SPWI101XYZ") == false);
    EXPECT_TRUE(ResRefStartsWithNoCase(CResRef("spwi101a"), "spwi101aXYZ"));
    EXPECT_FALSE(ResRefStartsWithNoCase(abc, "abd"));
}

TEST(CResRefTest, StringFormsAndAppend)
{
    CResRef full("12345678");
    CString text;
    full.CopyToString(text);
    EXPECT_STREQ(text, "12345678");
    EXPECT_STREQ(CResRef("ab").GetResRefStr(), "AB");
    CResRef name("cre");
    // "CRE" plus seven more characters makes ten; the last two are dropped.
    name.Append("ature1x");
    EXPECT_TRUE(Bytes(name, "CREATURE"));
    CResRef empty;
    // Appending to an empty name leaves it empty.
    empty.Append("abc");
    EXPECT_FALSE(empty.IsValid());
}
