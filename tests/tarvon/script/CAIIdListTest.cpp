/*
 * Checks how identifier lists are parsed from text, searched by name and by number, indexed
 * directly by number on request, and loaded as resources. Text cases, mostly built with IdsWriter,
 * go through Load into LoadText, and Entries then flattens the list so that it can be compared
 * whole with an expected vector. The last argument of LoadText and LoadList asks for the direct
 * index, and HasIndex tells whether one was really built. The resource cases write their lists
 * first and then load them through a CResRef.
 */
#include "tarvon/script/CAIIdList.h"

#include "tests/support/LogCapture.h"
#include "tests/tarvon/script/ScriptResFixture.h"
#include "tools/datakit/IdsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datakit::IdsWriter;

namespace {

// A value copy of one CAIId, so that a whole list can be compared and printed at once. The head is
// the text before the first parenthesis: "Name(O:Object*,I:Count*)" gives "Name", and "(X)" gives
// an empty head.
struct Entry {
    int32_t id;
    std::string text;
    std::string head;
};

std::vector<Entry> Entries(const CAIIdList& list)
{
    std::vector<Entry> out;
    const auto& entries = list.GetEntries();
    // GetNext returns the entry at pos and moves pos on, which is why the loop has no step of its
    // own.
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) {
        const CAIId* e = entries.GetNext(pos);
        out.push_back({e->m_id, e->m_idName.GetString(), e->m_head.GetString()});
    }
    return out;
}

// Passes the size along with the data, so that text with a NUL inside reaches the parser whole.
void Load(CAIIdList& list, const std::string& text, int bIndex = 0)
{
    list.LoadText(text.data(), text.size(), bIndex);
}

// Lets std::vector compare its elements, which EXPECT_EQ on two vectors of Entry relies on.
bool operator==(const Entry& a, const Entry& b)
{
    return a.id == b.id && a.text == b.text && a.head == b.head;
}

// googletest finds this function by argument lookup and uses it to print entries when a comparison
// fails; it would otherwise dump their raw bytes.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{" << e.id << ", \"" << e.text << "\", \"" << e.head << "\"}";
}

} // namespace

TEST(CAIIdListTest, LinesReadAsNumberAndWord)
{
    const std::string longWord(400, 'W');
    // The first line is a header and gives no entry. Number and word carry over from line to line:
    // after "3 THREE", the line "no number" gives 3 THREE again, and "  9  " gives 9 THREE. Before
    // the first number there is nothing to carry, so the entry is 0 with empty text. The NUL case
    // needs its explicit length of 24, as a std::string made from the literal alone would stop at
    // the first NUL; its "5\0 FIVE" keeps the word FOUR.
    struct Case {
        const char* what;
        std::string text;
        std::vector<Entry> expected;
    } cases[] = {
        {"header only", IdsWriter().Build(), {}},
        {"header without line feed", "IDS V1.0", {}},
        {"parameter list",
         IdsWriter().Entry(0x4000, "Name(O:Object*,I:Count*)", IdsWriter::kHex).Build(),
         {{16384, "Name(O:Object*,I:Count*)", "Name"}}},
        {"octal and signs",
         IdsWriter().Entry(8, "EIGHT", IdsWriter::kOctal).Entry(-5, "NEG").Line("+7 PLUS").Build(),
         {{8, "EIGHT", "EIGHT"}, {-5, "NEG", "NEG"}, {7, "PLUS", "PLUS"}}},
        {"a line without a number repeats the previous one",
         IdsWriter().Entry(3, "THREE").Line("no number").Line("").Build(),
         {{3, "THREE", "THREE"}, {3, "THREE", "THREE"}, {3, "THREE", "THREE"}}},
        {"a number without a word keeps the previous word",
         IdsWriter().Entry(3, "THREE").Line("  9  ").Build(),
         {{3, "THREE", "THREE"}, {9, "THREE", "THREE"}}},
        {"nothing to repeat before the first number",
         IdsWriter().Line("words only").Entry(1, "ONE").Build(),
         {{0, "", ""}, {1, "ONE", "ONE"}}},
        {"carriage returns and white space",
         IdsWriter().Line("\t 12\t  TWELVE  trailing words").Entry(13, "(X)").CarriageReturns().Build(),
         {{12, "TWELVE", "TWELVE"}, {13, "(X)", ""}}},
        {"words of any length", IdsWriter().Entry(1, longWord).Build(), {{1, longWord, longWord}}},
        {"a NUL ends the line", std::string("IDS\n4 FOUR\0junk\n5\0 FIVE\n", 24),
         {{4, "FOUR", "FOUR"}, {5, "FOUR", "FOUR"}}},
        {"no final line feed", "IDS\n1 ONE\n2 TWO", {{1, "ONE", "ONE"}, {2, "TWO", "TWO"}}},
        {"0x without hex digits reads 0", "IDS\n0xZ\n", {{0, "xZ", "xZ"}}},
    };
    for (const Case& c : cases) {
        CAIIdList list;
        Load(list, c.text);
        EXPECT_EQ(Entries(list), c.expected) << c.what;
    }
}

// 0x100000005 is cut to 5 and 4294967295 to -1. The two numbers too long even for 64 bits give -1
// and 0, the low halves of the largest and smallest 64-bit values, as if they were clamped to that
// range first. The value -2147483648 still fits and stays as it is.
TEST(CAIIdListTest, NumbersBeyond32BitsKeepTheirLowBitsAndAreLogged)
{
    LogCapture log;
    CAIIdList list;
    Load(list, IdsWriter()
                   .Line("4294967295 ALLONES")
                   .Entry(0x100000005LL, "WRAPS", IdsWriter::kHex)
                   .Line("99999999999999999999999999 HUGE")
                   .Line("-99999999999999999999999999 TINY")
                   .Entry(-2147483648LL, "MIN")
                   .Build());
    std::vector<int32_t> ids;
    for (const Entry& e : Entries(list))
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{-1, 5, -1, 0, INT32_MIN}));
    EXPECT_EQ(log.Count("is beyond 32 bits"), 1u);  // once per list
    EXPECT_TRUE(log.Contains("Identifier list (text): the number on line 2 is beyond 32 bits"));
}

// FindByName changes the string it is given, so each lookup here uses a fresh CString. With flag 0
// case is ignored and the first fitting head wins: "name" finds entry 16384 although entry 3 fits
// too. With flag 1 the case must be equal.
TEST(CAIIdListTest, FindByNameTrimsAndComparesHeads)
{
    CAIIdList list;
    Load(list, IdsWriter()
                   .Entry(0x4000, "Name(O:Object*)", IdsWriter::kHex)
                   .Entry(2, "Other")
                   .Entry(3, "NAME")
                   .Build());
    CString text("  name\t");
    const CAIId* found = list.FindByName(text, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_id, 16384);
    EXPECT_EQ(text, "NAME");  // trimmed and upper-cased in place

    CString exact(" NAME ");
    found = list.FindByName(exact, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_id, 3);  // "Name" differs in case
    EXPECT_EQ(exact, "NAME");

    CString lower("other");
    EXPECT_EQ(list.FindByName(lower, 1), nullptr);
    EXPECT_EQ(lower, "other");  // not upper-cased with the flag set
    CString whole("Name(O:Object*)");
    EXPECT_EQ(list.FindByName(whole, 0), nullptr);  // heads only
    CString empty("");
    EXPECT_EQ(list.FindByName(empty, 0), nullptr);
}

TEST(CAIIdListTest, DirectIndexAndSearchAgree)
{
    // Id 5 appears twice to tell the two ways apart: a search stops at the first entry, while in
    // the index the later entry takes the slot.
    const std::string text = IdsWriter().Entry(0, "ZERO").Entry(5, "FIRST").Entry(2, "TWO").Entry(5, "SECOND").Build();
    CAIIdList searched;
    Load(searched, text, 0);
    CAIIdList indexed;
    Load(indexed, text, 1);
    EXPECT_FALSE(searched.HasIndex());
    ASSERT_TRUE(indexed.HasIndex());
    // One slot for every id from 0 up to the largest: 5 + 1 = 6.
    EXPECT_EQ(indexed.GetIndexSize(), 6);

    ASSERT_NE(searched.Find(0), nullptr);
    EXPECT_EQ(indexed.Find(0), nullptr);  // id 0 never through the index
    EXPECT_EQ(searched.Find(5)->m_idName, "FIRST");
    EXPECT_EQ(indexed.Find(5)->m_idName, "SECOND");
    EXPECT_EQ(indexed.Find(2)->m_idName, "TWO");
    // 1 and 3 are gaps inside the index, 6 is the first id past its end, and -1 and 70000 lie far
    // outside it.
    for (int32_t absent : {1, 3, 6, -1, 70000}) {
        EXPECT_EQ(indexed.Find(absent), nullptr) << absent;
        EXPECT_EQ(searched.Find(absent), nullptr) << absent;
    }

    // A single negative id rules out the index for the whole list. Lookups then go through the
    // search, which is why id 0 is found again here.
    CAIIdList negative;
    Load(negative, IdsWriter().Entry(0, "ZERO").Entry(-1, "NONE").Entry(4, "FOUR").Build(), 1);
    EXPECT_FALSE(negative.HasIndex());
    ASSERT_NE(negative.Find(0), nullptr);
    ASSERT_NE(negative.Find(-1), nullptr);
    EXPECT_EQ(negative.Find(-1)->m_idName, "NONE");
}

TEST(CAIIdListTest, IdsBeyondSixteenBitsAreSearchedInsteadOfIndexed)
{
    LogCapture log;
    CAIIdList list;
    // 65535 is the largest id that may still be indexed.
    Load(list, IdsWriter().Entry(65535, "TOP").Build(), 1);
    EXPECT_TRUE(list.HasIndex());
    EXPECT_EQ(list.Find(65535)->m_idName, "TOP");

    // Loading into the same object again shows that the index of the earlier text is dropped when
    // the new text cannot have one. The entries themselves are kept and searched.
    Load(list, IdsWriter().Entry(3, "SMALL").Line("0x7FFFFFFF HUGE").Build(), 1);
    EXPECT_FALSE(list.HasIndex());
    EXPECT_EQ(list.GetIndexSize(), 0);
    ASSERT_NE(list.Find(0x7FFFFFFF), nullptr);
    EXPECT_EQ(list.Find(3)->m_idName, "SMALL");
    EXPECT_TRUE(log.Contains("Identifier list (text): id 2147483647 is too large for the direct index"));
}

// Adds nothing to its base. The separate name is needed because googletest does not allow TEST and
// TEST_F cases in one suite.
class CAIIdListResourceTest : public ScriptResTest {};

TEST_F(CAIIdListResourceTest, ListsLoadByNameWithTheHolderRule)
{
    // The letter case of names and extensions is mixed on purpose: "object" is loaded below as
    // "OBJECT", and "trigger" finds "TRIGGER".
    WriteResource("TRIGGER", "ids", IdsWriter().Entry(1, "ONE").Entry(7, "SEVEN").Build());
    WriteResource("object", "IDS", IdsWriter().Entry(2, "MYSELF").Build());

    CAIIdList byName(CResRef("trigger"));
    EXPECT_EQ(byName.GetResRef(), "TRIGGER");
    EXPECT_FALSE(byName.HasIndex());
    ASSERT_NE(byName.Find(7), nullptr);

    CAIIdList list;
    list.LoadList(CResRef("TRIGGER"), 1);
    EXPECT_TRUE(list.HasIndex());
    EXPECT_EQ(list.Find(7)->m_idName, "SEVEN");
    list.LoadList(CResRef("trigger"), 0);  // an equal name changes nothing
    EXPECT_TRUE(list.HasIndex());
    EXPECT_EQ(list.GetEntries().GetCount(), 2);

    // A different name replaces the entries instead of adding to them, and the index goes too, as
    // the flag is now 0.
    list.LoadList(CResRef("OBJECT"), 0);
    EXPECT_FALSE(list.HasIndex());
    EXPECT_EQ(Entries(list), (std::vector<Entry>{{2, "MYSELF", "MYSELF"}}));

    for (const char* name : {"", "NOSUCH"}) {
        // Reloaded on each round so that the failing load has entries to clear. An empty name and
        // an unknown one both leave an empty list without a name.
        list.LoadList(CResRef("OBJECT"), 0);
        list.LoadList(CResRef(name), 1);
        EXPECT_TRUE(list.GetEntries().IsEmpty()) << name;
        EXPECT_FALSE(list.GetResRef().IsValid()) << name;
        EXPECT_EQ(list.Find(2), nullptr) << name;
        CString text("MYSELF");
        EXPECT_EQ(list.FindByName(text, 0), nullptr) << name;
    }
}
