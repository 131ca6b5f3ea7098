#include "pellix/base/CString.h"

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
    for (const CString* s : {&a, &b, &c, &d}) {
        EXPECT_EQ(s->GetData(), CString::SharedEmptyData());
        EXPECT_STREQ(s->GetString(), "");
    }
    EXPECT_EQ(CString::SharedEmptyData()->nRefs, -1);
    CString copy(a);
    EXPECT_EQ(CString::SharedEmptyData()->nRefs, -1);
}

TEST(CStringTest, BuffersComeFromTheNineCapacityClasses)
{
    const struct {
        int length;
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
    EXPECT_STREQ(abc.Mid(-3, 2), "ab");
    EXPECT_EQ(abc.Left(10).GetString(), abc.GetString());
    EXPECT_STREQ(abc.Right(2), "bc");
    EXPECT_STREQ(abc.Left(-1), "");
}

TEST(CStringTest, ReplaceTextCountsNonOverlappingOccurrences)
{
    CString s("aaaa");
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
    s.Format("%s|%d", none, 5);
    EXPECT_EQ(s.GetAllocLength(), 64);
}
