/*
 * Pins down how CScriptCompiler reads the pieces of script text: parameters cut from a call, the
 * class number of a prototype, symbolic ids, object expressions and points. Tables pair each input
 * with its expected result, and the member functions run on the compiler that CompilerTest
 * supplies. Error messages pile up in that compiler and are read back through Errors(), so a loop
 * that expects exact messages has to empty m_errors before each case.
 */
#include "tarvon/script/CScriptCompiler.h"

#include "tests/tarvon/script/CompilerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(GetParameterTest, SplitsAtEveryComma)
{
    // n counts from 1. Blanks around a parameter are dropped but its quotes stay. A parameter that
    // does not exist and one that is empty both give an empty string, so F(a,b,) with n = 3 looks
    // the same to the caller as a call with too few parameters.
    struct Case {
        int n;
        const char* text;
        const char* expected;
    } cases[] = {
        {2, "Global(\"a\", \"b\" ,3)", "\"b\""},
        {1, "Global(\"a\",\"b\",3)", "\"a\""},
        {3, "Global(\"a\",\"b\",3)", "3"},
        {4, "Global(\"a\",\"b\",3)", ""},
        {1, "NoParen", ""},
        {2, "NoParen", ""},
        {1, "Empty()", ""},
        {1, "Empty(   )", ""},
        {2, "F(G(a,b),c)", "b)"},   // commas inside parentheses split
        {2, "F(\"x,y\",1)", "y\""},  // and inside quotes
        {3, "F(a,b,)", ""},
        {1, "Proto(O:Object*,I:Value*EA)", "O:Object*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetParameter(c.n, CString(c.text)), c.expected) << c.n << " " << c.text;

    // The answer is negative: false means that the first two parameters are called Name and Area,
    // in that order and in any letter case. Swapped names or a missing second parameter give true.
    EXPECT_FALSE(IsNotNameAreaPair(CString("G(S:Name*,S:AREA*,I:Value*)")));
    EXPECT_FALSE(IsNotNameAreaPair(CString("G(S:name*,S:area*,I:Value*)")));
    EXPECT_TRUE(IsNotNameAreaPair(CString("G(S:Area*,S:Name*,I:Value*)")));
    EXPECT_TRUE(IsNotNameAreaPair(CString("G(S:Name*)")));
}

class GetSignatureClassTest : public CompilerTest {};

TEST_F(GetSignatureClassTest, EveryRowOfTheClassTable)
{
    // The letter before each colon drives the class. The name behind it matters where two strings
    // lead: S:Name*,S:Area*,I:A* is class 13, while S:Text*,S:Area*,I:A* is class 34.
    struct Case {
        const char* parameters;
        int cls, count;
    } cases[] = {
        {"", 5, 0},
        {"P:Point*", 1, 1},
        {"P:Point*,I:A*", 2, 2},
        {"P:Point*,I:A*,I:B*", 32, 3},
        {"O:Object*", 4, 1},
        {"O:Object*,P:Point*", 7, 2},
        {"O:Object*,P:Point*,P:Other*", 7, 2},  // later parameters are not examined
        {"O:Object*,O:Other*", 8, 2},
        {"O:Object*,I:A*", 9, 2},
        {"O:Object*,A:Action*", 10, -1},
        {"O:Object*,S:Text*", 39, 2},
        {"O:Object*,I:A*,O:Other*", 3, 3},
        {"O:Object*,I:A*,I:B*", 19, 3},
        {"O:Object*,I:A*,I:B*,I:C*", 31, 4},
        {"I:A*", 6, 1},
        {"I:A*,I:B*", 14, 2},
        {"I:A*,I:B*,I:C*", 36, 3},
        {"S:Text*", 11, 1},
        {"S:Text*,I:A*", 12, 2},
        {"S:Text*,I:A*,I:B*", 20, 3},
        {"S:Text*,I:A*,I:B*,I:C*", 21, 4},
        {"S:Text*,O:Object*", 15, 2},
        {"S:Text*,O:Object*,I:A*", 22, 3},
        {"S:Text*,O:Object*,I:A*,I:B*", 23, 4},
        {"S:Text*,O:Object*,I:A*,I:B*,I:C*", 24, 5},
        {"S:Text*,O:Object*,P:Point*", 27, 3},
        {"S:Text*,P:Point*", 16, 2},
        {"S:Text*,P:Point*,I:A*", 17, 3},
        {"S:A*,S:B*", 18, 2},
        {"S:Name*,S:Area*,I:A*", 13, 3},
        {"S:NAME*,S:area*,I:A*", 13, 3},
        {"S:Text*,S:Area*,I:A*", 34, 3},
        {"S:Name*,S:Area*,I:A*,O:Any*", 33, 4},
        {"S:A*,S:B*,I:A*,I:B*", 35, 4},
        {"S:name*,S:area*,I:A*,S:X*,P:Y*", 37, 5},
        {"S:A*,S:B*,I:A*,S:X*,P:Y*", 40, 5},
        {"S:A*,S:B*,P:Point*", 26, 3},
        {"S:A*,S:B*,P:Point*,I:A*", 25, 4},
        {"S:A*,S:B*,O:Object*", 28, 3},
        {"S:A*,S:B*,S:C*", 30, 3},
        {"S:A*,S:B*,S:C*,O:Object*", 29, 4},
        {"S:A*,S:B*,S:C*,I:A*", 41, 5},
        {"A:Action*", 11, 1},     // a first parameter of another type counts as S
        {"X:Odd*,I:A*", 12, 2},
        {"I:A*,S:Text*", -1, 0},  // invalid sequences
        {"O:Object*,X:Odd*", -1, 0},
        {"P:Point*,P:Other*", -1, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a path that forgets to store the count fails here. A rejected
        // sequence must store 0 along with its class of -1.
        int32_t count = 99;
        const CString prototype = CString("Proto(") + c.parameters + ")";
        EXPECT_EQ(m_compiler->GetSignatureClass(prototype, &count), c.cls) << c.parameters;
        EXPECT_EQ(count, c.count) << c.parameters;
    }
    // Text without parentheses is classed like an empty parameter list.
    int32_t count = 99;
    EXPECT_EQ(m_compiler->GetSignatureClass(CString("NoParameters"), &count), 5);
    EXPECT_EQ(count, 0);
}

class ParseObjectTest : public CompilerTest {};

TEST_F(ParseObjectTest, IdsByNameOrNumber)
{
    // Names are matched in any letter case within the given list, and text that starts with digits
    // is read as a number up to the first other character. An unknown name or list gives 0 without
    // an error, so a caller cannot tell it from a genuine 0.
    struct Case {
        const char* text;
        const char* list;
        int32_t expected;
    } cases[] = {
        {"enemy", "EA", 255}, {"Pc", "EA", 2}, {"17", "EA", 17}, {"-4", "EA", -4}, {"12abc", "EA", 12},
        {"NOSUCH", "EA", 0},  {"ENEMY", "", 0}, {"ENEMY", "NOLIST", 0}, {"70", "", 70},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_compiler->GetIdValue(CString(c.text), CString(c.list)), c.expected) << c.text << " " << c.list;
    EXPECT_EQ(Errors(), "");

    EXPECT_EQ(m_compiler->GetTriggerId(CString("see")), 2);
    EXPECT_EQ(m_compiler->GetActionId(CString("Attack")), 3);
    EXPECT_EQ(m_compiler->GetSpecialCaseId(CString("Wrapped")), 7);  // the low byte
    EXPECT_EQ(Errors(), "");
    // Unlike GetIdValue, these lookups report an unknown name. Trigger and action fall back to -1,
    // the special case to 255, which is -1 cut to the byte it is stored in.
    EXPECT_EQ(m_compiler->GetTriggerId(CString("Nope")), -1);
    EXPECT_EQ(m_compiler->GetActionId(CString("Nope")), -1);
    EXPECT_EQ(m_compiler->GetSpecialCaseId(CString("Nope")), 255);
    EXPECT_EQ(Errors(), "Trigger:Nope Not found.  Check for proper brackets. Line Number:0\n"
                        "Action:Nope Not found.  Check for proper brackets. Line Number:0\n"
                        "Special Case:Nope Not found.  Check for proper brackets. Line Number:0\n");
}

TEST_F(ParseObjectTest, TheFourWrittenForms)
{
    // The special cases are stored from the inside out: LastAttackerOf(Myself) gives {1, 2}. A
    // quoted name at the core takes no slot, so NearestEnemyOf("Bandit") starts with 3. Bracketed
    // fields that are left out stay 0, an eighth one is ignored, and values are cut to a byte: 300
    // - 256 = 44.
    struct Case {
        const char* text;
        CAIObjectType expected;
        uint8_t special[5];
        const char* errors;
    } cases[] = {
        {"", CAIObjectType(), {1}, ""},
        {"Myself", CAIObjectType(), {1}, ""},
        {"\"Guard Captain\"", CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, CString("Guard Captain")), {}, ""},
        {"\"Open", CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, CString("Open")), {}, ""},
        {"[PC.HUMANOID.HUMAN]", CAIObjectType(2, 1, 1, 0, 0, 0, 0, -1), {}, ""},
        {"[ENEMY.0.ELF.FIGHTER.MAGIC.FEMALE.LAWFUL_GOOD]", CAIObjectType(255, 0, 2, 2, 1, 2, 0x11, -1), {}, ""},
        {"[1.2.3.4.5.6.7.8]", CAIObjectType(1, 2, 3, 4, 5, 6, 7, -1), {}, ""},
        {"[1.2.3.4.5.6.7.]", CAIObjectType(1, 2, 3, 4, 5, 6, 7, -1), {}, ""},
        {"[1.2", CAIObjectType(1, 2, 0, 0, 0, 0, 0, -1), {}, ""},
        {"[300]", CAIObjectType(44, 0, 0, 0, 0, 0, 0, -1), {}, ""},
        {"[GOODCUTOFF]", CAIObjectType(30, 0, 0, 0, 0, 0, 0, -1), {}, ""},
        {"LastAttackerOf(Myself)", CAIObjectType(), {1, 2}, ""},
        {"LastAttackerOf()", CAIObjectType(), {1, 2}, ""},
        {"NearestEnemyOf(\"Bandit\")", CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, CString("Bandit")), {3}, ""},
        {"LastSeenBy(Player1(NearestEnemyOf(LastAttackerOf(Protagonist(Myself)))))", CAIObjectType(),
         {1, 4, 2, 3, 5}, "Too many nested functions. Line Number:0\n"},
        // Past the limit the names are not read: one refusal, no lookups.
        {"Bogus(Wrong(LastSeenBy(Player1(NearestEnemyOf(LastAttackerOf(Myself))))))", CAIObjectType(),
         {1, 2, 3, 5, 6}, "Too many nested functions. Line Number:0\n"},
        {"Bogus", CAIObjectType(), {255},
         "Special Case:Bogus Not found.  Check for proper brackets. Line Number:0\n"},
        {"Outer(Bogus)", CAIObjectType(), {255, 255},
         "Special Case:Bogus Not found.  Check for proper brackets. Line Number:0\n"
         "Special Case:Outer Not found.  Check for proper brackets. Line Number:0\n"},
    };
    for (const Case& c : cases) {
        m_compiler->m_errors.Empty();
        const CAIObjectType result = m_compiler->ParseObject(CString(c.text));
        // The name and the five special-case bytes have checks of their own, so a failure tells
        // which part differs.
        EXPECT_TRUE(result.SameIdentity(c.expected)) << c.text;
        EXPECT_EQ(result.m_name, c.expected.m_name) << c.text;
        EXPECT_EQ(std::memcmp(result.m_specialCase, c.special, 5), 0) << c.text;
        EXPECT_EQ(Errors(), c.errors) << c.text;
    }
}

TEST_F(ParseObjectTest, DeepNestingNeedsNoStack)
{
    // A parser that called itself once per level could run out of stack here. The slots fill from
    // the core outwards: Myself takes the first as 1, four Player1 calls take the rest as 5, and
    // the other 4996 calls together add a single error.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "Player1(";
    text += "Myself";
    text += std::string(5000, ')');
    const CAIObjectType result = m_compiler->ParseObject(CString(text.c_str()));
    const uint8_t expected[5] = {1, 5, 5, 5, 5};
    EXPECT_EQ(std::memcmp(result.m_specialCase, expected, 5), 0);
    // The nesting past the fifth function is refused once.
    EXPECT_EQ(Errors(), "Too many nested functions. Line Number:0\n");
}

TEST_F(ParseObjectTest, Points)
{
    // Coordinates wrap to signed 16 bits: 70000 - 65536 = 4464 and -40000 + 65536 = 25536. Both
    // sides of the dot need some text, so [5.] is refused, but [5.]] passes with y read as 0. A
    // refused point comes back as (0, 0).
    struct Case {
        const char* text;
        CPoint expected;
        bool error;
    } cases[] = {
        {"[70000.5]", {4464, 5}, false}, {"[100.200]", {100, 200}, false}, {"[-3.-40000]", {-3, 25536}, false},
        {"[12]", {0, 0}, true},          {"[.5]", {0, 0}, true},           {"[5.]", {0, 0}, true},
        {"[5.]]", {5, 0}, false},        {"", {0, 0}, true},               {"[", {0, 0}, true},
    };
    for (const Case& c : cases) {
        m_compiler->m_errors.Empty();
        EXPECT_EQ(m_compiler->ParsePoint(CString(c.text)), c.expected) << c.text;
        EXPECT_EQ(Errors(), c.error ? "Illegal Point.  Proper format: [X.Y] Line Number:0\n" : "") << c.text;
    }
}
