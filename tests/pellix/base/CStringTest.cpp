/*
 * Checks the reference-counted string and the pool allocator behind small fixed-size elements.
 * Copies share one buffer until one of them is changed, so many tests compare buffer addresses and
 * counts as well as text: an equal address means still shared or reused in place, a different one
 * means a private copy was made. Capacities come from fixed size classes, and the empty string is
 * one static buffer outside the counting. Formatting first measures an estimate of the result,
 * which is tested apart from the text it writes.
 */
#include "pellix/base/CString.h"

#include "pellix/base/CMemBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int Refs(const CString& s)
{
    return s.GetData()->nRefs;
}

} // namespace

TEST(CStringTest, EmptyStringsShareTheStaticBufferWithCountMinusOne)
{
    CString a;
    CString b("");
    CString c(static_cast<const char*>(nullptr));
    CString d('x', 0);
    // Looping over pointers avoids copying the strings under test.
    for (const CString* s : {&a, &b, &c, &d}) {
        EXPECT_EQ(s->GetData(), CString::SharedEmptyData());
        EXPECT_STREQ(s->GetString(), "");
    }
    EXPECT_EQ(CString::SharedEmptyData()->nRefs, -1);
    CString copy(a);
    // The count of -1 marks the static buffer, and copying an empty string must not change it.
    EXPECT_EQ(CString::SharedEmptyData()->nRefs, -1);
}

TEST(CStringTest, BuffersComeFromTheNineCapacityClasses)
{
    const struct {
        int length;
        // The pairs sit at the class borders: a length of 4 still fits 4, while 5 moves to 8.
        // Above 768 there are no classes and the capacity equals the length.
        int capacity;
    } cases[] = {{1, 4}, {4, 4}, {5, 8}, {9, 16}, {17, 32}, {33, 64}, {65, 128},
                 {129, 256}, {257, 512}, {513, 768}, {768, 768}, {769, 769}, {1000, 1000}};
    for (const auto& c : cases) {
        CString s('a', c.length);
        EXPECT_EQ(s.GetAllocLength(), c.capacity) << c.length;
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_EQ(s[c.length - 1], 'a');
        EXPECT_EQ(s.GetString()[c.length], '\0');
    }
}

TEST(CStringTest, AppendFillsTheClassInPlaceThenMovesToTheExactSumClass)
{
    CString s("abcde");
    EXPECT_EQ(s.GetAllocLength(), 8);
    const char* before = s.GetString();
    // 5 + 3 = 8 characters just fill the class, so the buffer stays. One more makes 9, which moves
    // the text to the class of 16.
    s += "fgh";
    EXPECT_EQ(s.GetString(), before);
    EXPECT_EQ(s.GetAllocLength(), 8);
    s += 'i';
    EXPECT_NE(s.GetString(), before);
    EXPECT_EQ(s.GetAllocLength(), 16);
    EXPECT_STREQ(s, "abcdefghi");
}

TEST(CStringTest, CopyOnWriteSurvivesSetAt)
{
    CString original("hello");
    CString copy;
    // Assignment shares the buffer and raises its count to 2. SetAt takes a private copy before
    // writing, which drops the original back to 1.
    copy = original;
    EXPECT_EQ(copy.GetString(), original.GetString());
    EXPECT_EQ(Refs(original), 2);
    copy.SetAt(0, 'j');
    EXPECT_STREQ(original, "hello");
    EXPECT_STREQ(copy, "jello");
    EXPECT_EQ(Refs(original), 1);
    EXPECT_EQ(Refs(copy), 1);
}

TEST(CStringTest, MidLeftRightEdges)
{
    CString abc("abc");
    EXPECT_STREQ(abc.Mid(2), "c");
    EXPECT_STREQ(abc.Mid(5), "");
    // A negative start is moved to 0 without shortening the count, so two characters are returned.
    EXPECT_STREQ(abc.Mid(-3, 2), "ab");
    // Asking for the whole string or more shares the buffer instead of copying it.
    EXPECT_EQ(abc.Left(10).GetString(), abc.GetString());
    EXPECT_STREQ(abc.Right(2), "bc");
    EXPECT_STREQ(abc.Left(-1), "");
}

TEST(CStringTest, ReplaceTextCountsNonOverlappingOccurrences)
{
    CString s("aaaa");
    // The search goes on behind each match, so the matches are at 0 and 2; counting overlaps would
    // give 3.
    EXPECT_EQ(s.Replace("aa", "b"), 2);
    EXPECT_STREQ(s, "bb");
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_STREQ(s, "bb");
}

TEST(CStringTest, FormatWithNullStringMeasures39AndTakesCapacity64)
{
    CString s;
    const char* volatile none = nullptr; // hidden from the format checker
    // The null string is measured as 6, the bar as 1 and the number as 32, which makes 39 and
    // falls in the class of 64.
    s.Format("%s|%d", none, 5);
    EXPECT_EQ(s.GetAllocLength(), 64);
}

TEST(CStringTest, AssigningEmptyTextKeepsAPrivateBuffer)
{
    CString s('x', 30);
    const char* buffer = s.GetString();
    ASSERT_EQ(s.GetAllocLength(), 32);
    // The buffer has no other owner, so only the length drops to 0 and the capacity of 32 stays
    // for reuse.
    s = "";
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetAllocLength(), 32);
    s = CString();
    EXPECT_EQ(s.GetString(), buffer);
    s.Empty(); // length already 0: nothing to do
    EXPECT_EQ(s.GetString(), buffer);

    CString shared("abc");
    CString other(shared);
    // Here the buffer is shared, so it cannot be emptied in place. The string gives up its
    // reference and takes the static empty buffer.
    other = "";
    EXPECT_EQ(other.GetData(), CString::SharedEmptyData());
    EXPECT_EQ(Refs(shared), 1);
}

TEST(CStringTest, ConcatenationBuildsExactlySizedStrings)
{
    CString ab = CString("ab") + CString("cd");
    EXPECT_STREQ(ab, "abcd");
    EXPECT_EQ(ab.GetAllocLength(), 4);
    EXPECT_STREQ(CString("x") + static_cast<const char*>(nullptr), "x");
    EXPECT_STREQ("<" + CString("y"), "<y");
    EXPECT_STREQ(CString("z") + '!', "z!");
    EXPECT_STREQ('#' + CString("1"), "#1");
    EXPECT_EQ((CString() + "").GetData(), CString::SharedEmptyData());

    // Appending a string to itself reads the old characters before freeing.
    CString self("abcd");
    // 4 + 4 = 8 characters exceed the capacity of 4, so the buffer is replaced while the argument
    // is still the string itself.
    self += self;
    EXPECT_STREQ(self, "abcdabcd");
    CString shared("q");
    CString copy(shared);
    // Appending nothing must not break the sharing; the append of "r" below does.
    copy += static_cast<const char*>(nullptr);
    EXPECT_EQ(copy.GetString(), shared.GetString());
    copy += "r";
    EXPECT_STREQ(shared, "q");
    EXPECT_STREQ(copy, "qr");
}

TEST(CStringTest, GetBufferUnsharesGrowsAndReleaseBufferSetsTheLength)
{
    CString s("abc");
    CString copy(s);
    // A negative minimum asks for no growth, but the buffer is still unshared because the caller
    // may write to it.
    char* p = s.GetBuffer(-1);
    EXPECT_NE(p, copy.GetString());
    EXPECT_EQ(Refs(copy), 1);
    p = s.GetBuffer(10);
    EXPECT_EQ(s.GetAllocLength(), 16);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_STREQ(p, "abc");
    // Writes behind the string's back: the stored length is still 3 until ReleaseBuffer measures
    // the text up to its terminator. Ten characters and the terminator fit in the capacity of 16.
    std::strcpy(p, "abcdefghij");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 10);
    // An explicit length cuts the text there instead of measuring it.
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "ab");
    char* q = s.GetBufferSetLength(6);
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(q[6], '\0');
}

TEST(CStringTest, FindAndFriends)
{
    CString abc("abc");
    CString empty;
    EXPECT_EQ(empty.Find('a'), -1);
    EXPECT_EQ(abc.Find(""), 0);
    // A start at the length or beyond finds nothing. Otherwise the result counts from the
    // beginning of the string, not from the start position.
    EXPECT_EQ(abc.Find("b", 3), -1);
    EXPECT_EQ(abc.Find("b", 4), -1);
    EXPECT_EQ(abc.Find("c", 1), 2);
    EXPECT_EQ(abc.Find('c', 3), -1);
    EXPECT_EQ(abc.Find('b', 1), 1);
    EXPECT_EQ(CString("abcabc").ReverseFind('b'), 4);
    EXPECT_EQ(abc.FindOneOf("xc"), 2);
    // SpanIncluding stops at the first character outside the set, so the later 'a' is not
    // returned; SpanExcluding stops at the first one inside it.
    EXPECT_STREQ(CString("aabxa").SpanIncluding("ab"), "aab");
    EXPECT_STREQ(CString("xy,z").SpanExcluding(","), "xy");
}

TEST(CStringTest, ModificationsUnshareFirst)
{
    CString s("Mixed 1é");
    CString keep(s);
    // Only ASCII letters change case, so the bytes of the accented letter stay as they are. The
    // copy in keep must not follow.
    s.MakeUpper();
    EXPECT_STREQ(s, "MIXED 1é");
    s.MakeLower();
    EXPECT_STREQ(s, "mixed 1é");
    EXPECT_STREQ(keep, "Mixed 1é");

    CString abc("abc");
    // A negative index counts as 0, so the 'a' goes. Delete returns the resulting length, even
    // when nothing was removed.
    EXPECT_EQ(abc.Delete(-2, 1), 2);
    EXPECT_STREQ(abc, "bc");
    EXPECT_EQ(abc.Delete(5, 1), 2);
    EXPECT_EQ(abc.Delete(0, 0), 2);

    CString ws("ab \t\n");
    ws.TrimRight();
    EXPECT_STREQ(ws, "ab");
    CString lead("  x ");
    lead.TrimLeft();
    EXPECT_STREQ(lead, "x ");
    CString dots("a..");
    dots.TrimRight('.');
    EXPECT_STREQ(dots, "a");
    CString set("a.;.");
    set.TrimRight(".;");
    EXPECT_STREQ(set, "a");
}

TEST(CStringTest, ReplaceCharUnsharesOnlyWhenTheCharsDiffer)
{
    CString s("banana");
    CString copy(s);
    EXPECT_EQ(copy.Replace('a', 'a'), 0);
    EXPECT_EQ(copy.GetString(), s.GetString());
    // 'x' does not occur, yet the private copy is made before the scan, so the result is 0 with
    // separate buffers.
    EXPECT_EQ(copy.Replace('x', 'y'), 0);
    EXPECT_NE(copy.GetString(), s.GetString());
    EXPECT_EQ(copy.Replace('a', 'o'), 3);
    EXPECT_STREQ(copy, "bonono");
    EXPECT_STREQ(s, "banana");
}

TEST(CStringTest, ReplaceTextLeavesAStringWithoutMatchesShared)
{
    CString s("abc");
    CString copy(s);
    // Unlike the single-character version, this one looks for matches first and leaves the buffer
    // shared when there are none.
    EXPECT_EQ(copy.Replace("x", "y"), 0);
    EXPECT_EQ(copy.GetString(), s.GetString());
    // A null replacement acts as empty text, so the match is deleted.
    EXPECT_EQ(copy.Replace("b", static_cast<const char*>(nullptr)), 1);
    EXPECT_STREQ(copy, "ac");
    EXPECT_STREQ(s, "abc");
}

TEST(CStringTest, ReplaceTextGrowsIntoTheClassOfTheNewLength)
{
    CString s("a-b-c");
    // Each replacement adds 3 characters: 5 + 2 * 3 = 11, which needs the class of 16.
    EXPECT_EQ(s.Replace("-", "<==>"), 2);
    EXPECT_STREQ(s, "a<==>b<==>c");
    EXPECT_EQ(s.GetLength(), 11);
    EXPECT_EQ(s.GetAllocLength(), 16);
}

TEST(CStringTest, ReplaceTextSearchesPastEmbeddedNulBytes)
{
    CString s("ab\0ab", 5);
    EXPECT_EQ(s.Replace("b", "xy"), 2);
    // Both matches count, on either side of the NUL: 5 + 2 = 7. The comparison below passes
    // explicit lengths because C string functions would stop at the NUL.
    ASSERT_EQ(s.GetLength(), 7);
    EXPECT_EQ(std::string(s.GetString(), 7), std::string("axy\0axy", 7));
}

namespace {

// Turns variable arguments into the va_list that MeasureFormat takes, so a measure can be checked
// without formatting anything.
int Measure(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int size = CString::MeasureFormat(format, args);
    va_end(args);
    return size;
}

} // namespace

TEST(CStringTest, FormatMeasuresEachConversion)
{
    const char* none = nullptr;
    EXPECT_EQ(Measure("%s|%d", none, 5), 39);
    // Two decimals are measured as if eight were printed, which gives 10 characters and leaves
    // room to spare.
    EXPECT_EQ(Measure("%5.2f", 3.14159), int(std::strlen("3.14159000")));
    EXPECT_EQ(Measure("100%%"), 4);
    EXPECT_EQ(Measure("%#x", 1), 34);
    EXPECT_EQ(Measure("%-10s", "ab"), 10);
    EXPECT_EQ(Measure("%.1s", "abc"), 1);
    EXPECT_EQ(Measure("%s", ""), 1);
    EXPECT_EQ(Measure("%c", 'x'), 2);
    // The star takes 40 from the arguments as the width, which exceeds the 32 otherwise counted
    // for a number.
    EXPECT_EQ(Measure("%*d", 40, 1), 40);
    // Width and precision are added for numbers, 10 + 40, while the strings above use the larger
    // width or are cut to the precision.
    EXPECT_EQ(Measure("%10.40d", 1), 50);
    EXPECT_EQ(Measure("%e", 1.0), 128);
    EXPECT_EQ(Measure("%ls", L"wide"), 4);
    // Just the bar is counted; this combination of prefix and conversion adds nothing.
    EXPECT_EQ(Measure("%I64s|", "x"), 1);
    EXPECT_EQ(Measure("ab%"), 2);
    // The 64-bit value must be taken at its full size, or the string pointer behind it would be
    // read from the wrong place: 32 + 3 = 35.
    EXPECT_EQ(Measure("%I64d%s", 5LL, "xyz"), 35);
}

TEST(CStringTest, FormatWritesTheWholeTextEvenPastTheMeasure)
{
    CString s("previous");
    s.Format("%s=%d", "key", 42);
    EXPECT_STREQ(s, "key=42");
    s.Format("%5.2f", 3.14159);
    EXPECT_STREQ(s, " 3.14");
    // %F is not measured (it counts as a size prefix), yet the text is whole.
    s.Format("%F", 1e20);
    EXPECT_STREQ(s, "100000000000000000000.000000");
    // C99 size prefixes keep later arguments in step.
    s.Format("%lld %zu %s", 1LL << 40, size_t(7), "end");
    EXPECT_STREQ(s, "1099511627776 7 end");
}

TEST(CStringTest, ComparisonIsByteWise)
{
    CString abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != CString("abd"));
    // Ordering follows byte values; ignoring case is left to CompareNoCase.
    EXPECT_TRUE(abc < CString("abd"));
    EXPECT_EQ(abc.CompareNoCase("ABC"), 0);
    EXPECT_NE(abc.Compare("ABC"), 0);
}

TEST(CFixedPoolTest, RefillHandsOutABlockInAddressOrderAndReusesFreedElementsFirst)
{
    CFixedPool pool(20, 4);
    char* first = static_cast<char*>(pool.Alloc());
    char* second = static_cast<char*>(pool.Alloc());
    // Neighbours are exactly 20 bytes apart, so elements are neither rounded up nor given a
    // header.
    EXPECT_EQ(second, first + 20);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    pool.Alloc();
    pool.Alloc();
    // The fifth element exceeds the four of the first block and brings in a second one.
    pool.Alloc();
    EXPECT_EQ(pool.GetBlockCount(), 2);
    // The freed element is handed out next, ahead of the unused ones left in the second block.
    pool.Free(first);
    EXPECT_EQ(pool.Alloc(), first);
}
