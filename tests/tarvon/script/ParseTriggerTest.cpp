/*
 * Checks how ParseTrigger reads one statement and adds the resulting trigger to the open
 * condition. Each row of the table says whether a trigger should be added, which fields it should
 * hold and which messages should appear; the loop then reads the new trigger from the end of the
 * condition's list. A second test looks at the caller's string, which ParseTrigger changes when it
 * takes off a negation. All rows share one compiler and one condition, so messages are emptied and
 * triggers counted anew for each.
 */
#include "tarvon/script/CScriptCompiler.h"

#include "tests/tarvon/script/CompilerFixture.h"

#include <gtest/gtest.h>

// The cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <cstring>
#include <string>

namespace {

// A row without a trigger leaves this empty and the loop does not read it. The defaults fit
// True(), which sets nothing but the id.
struct Expected {
    int id = 0;
    // 1 for a statement with a leading "!", otherwise 0.
    int flags = 0;
    int int1 = 0, int2 = 0, int3 = 0;
    // Global("Done","GLOBAL",1) joins both texts here as "GLOBALDone"; Scoped with the same values
    // leaves "Done" here and "GLOBAL" in name2.
    const char* name1 = "";
    const char* name2 = "";
    CAIObjectType cause;
    // 1 for Myself, 255 when the object text is not in the list.
    uint8_t special = 0;  // first special-case slot of the cause
};

} // namespace

class ParseTriggerTest : public CompilerTest {
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        // ParseTrigger adds to m_condition and the tests read it directly, so a condition has to
        // be open before the first statement.
        m_compiler->StartCondition();
    }
};

// The last character of a statement is taken as the closing bracket, whatever it is:
// Allegiance([PC],37 reads 3, and Allegiance([PC],3 has nothing left for its second parameter. An
// unknown symbol is no error either, so Enemyy simply reads as 0.
TEST_F(ParseTriggerTest, StatementsReadIntoTriggerFields)
{
    const CAIObjectType any;
    // 2 is PC in the EA list.
    const CAIObjectType pc(2, 0, 0, 0, 0, 0, 0, -1);
    const CAIObjectType named(0, 0, 0, 0, 0, 0, 0, -1, nullptr, CString("Guard"));
    struct Case {
        const char* statement;
        // True goes with a result of 1 and one more trigger, false with -1 and an unchanged list.
        // Messages do not decide it: Named(,5) reports a missing name and is still added, while
        // Wide() is refused silently.
        bool appended;
        Expected trigger;
        // Written without the line number, which the loop inserts before each newline.
        const char* errors;
    } cases[] = {
        {"True()", true, {.id = 0x4000}, ""},
        {"!True()", true, {.id = 0x4000, .flags = 1}, ""},
        {"True(1,2)", true, {.id = 0x4000}, "Warning: Too many parameters:True(1,2)\n"},
        {"See([PC])", true, {.id = 2, .cause = pc}, ""},
        {"See(\"Guard\")", true, {.id = 2, .cause = named}, ""},
        {"See(Myself)", true, {.id = 2, .special = 1}, ""},
        {"See()", false, {}, "Missing First Parameter\n"},
        {"Reputation(12)", true, {.id = 0x4002, .int1 = 12}, ""},
        {"Reputation()", false, {}, "Missing First Parameter\n"},
        {"Allegiance([PC],enemy)", true, {.id = 0x4003, .int1 = 255, .cause = pc}, ""},
        {"Allegiance([PC],Enemyy)", true, {.id = 0x4003, .cause = pc}, ""},
        {"Allegiance([PC],3", false, {}, "Missing Second Parameter\n"},
        {"Allegiance([PC],37", true, {.id = 0x4003, .int1 = 3, .cause = pc}, ""},
        {"Allegiance(,3)", false, {}, "Missing First Parameter\n"},
        {"Pair(1,2)", true, {.id = 0x4004, .int1 = 1, .int2 = 2}, ""},
        {"Pair(1)", false, {}, "Warning: Too few parameters:Pair(1)\nMissing Second Parameter\n"},
        {"Triple(Myself,4,female)", true, {.id = 0x4005, .int1 = 4, .int2 = 2, .special = 1}, ""},
        {"Triple(Myself,,2)", false, {}, "Missing Second Parameter\n"},
        {"Quad([PC],1,2,PC)", true, {.id = 0x4006, .int1 = 1, .int2 = 2, .int3 = 2, .cause = pc}, ""},
        {"Quad([PC],1,2,)", false, {}, "Missing Fourth Parameter\n"},
        {"Ints(1,2,3)", true, {.id = 0x4007, .int1 = 1, .int2 = 2, .int3 = 3}, ""},
        {"Ints(1,,3)", false, {}, "Missing Second Parameter\n"},
        {"Said(\"Hello, there\")", true, {.id = 0x4008, .name1 = "Hello, there"},
         "Warning: Too many parameters:Said(\"Hello, there\")\n"},
        {"Named(\"Sword\",5)", true, {.id = 0x4009, .int1 = 5, .name1 = "Sword"}, ""},
        {"Named(,5)", true, {.id = 0x4009, .int1 = 5}, "Must specify first name\n"},
        {"Named(Sword,)", true, {.id = 0x4009, .name1 = "word"}, ""},
        {"Strings(\"A\",\"B\")", true, {.id = 0x400A, .name1 = "A", .name2 = "B"}, ""},
        {"Strings(\"A\",)", true, {.id = 0x400A, .name1 = "A"}, ""},  // the second text is ")"
        {"Strings(\"A\",,)", true, {.id = 0x400A, .name1 = "A"},
         "Warning: Too many parameters:Strings(\"A\",,)\nMust specify second name\n"},
        {"Global(\"Done\",\"GLOBAL\",1)", true, {.id = 0x400B, .int1 = 1, .name1 = "GLOBALDone"}, ""},
        {"Scoped(\"Done\",\"GLOBAL\",1)", true, {.id = 0x400C, .int1 = 1, .name1 = "Done", .name2 = "GLOBAL"}, ""},
        {"Scoped(\"a,b\",\"G\",1)", true, {.id = 0x400C, .int1 = 0, .name1 = "a", .name2 = "", .cause = any},
         "Warning: Too many parameters:Scoped(\"a,b\",\"G\",1)\n"},
        {"GlobalPair(\"N\",\"AR\",1,2)", true, {.id = 0x400D, .int1 = 1, .int2 = 2, .name1 = "ARN"}, ""},
        {"ScopedPair(\"N\",\"AR\",1,2)", true, {.id = 0x400E, .int1 = 1, .int2 = 2, .name1 = "N", .name2 = "AR"}, ""},
        {"ScopedPair(\"N\",\"AR\",,2)", true, {.id = 0x400E, .int2 = 2, .name1 = "N", .name2 = "AR"}, ""},
        {"ScopedPair(\"N\",\"AR\",1,)", false, {}, "Missing Third Parameter\n"},
        {"HasItem(\"Ring\",[PC])", true, {.id = 0x400F, .name1 = "Ring", .cause = pc}, ""},
        {"HasItem(\"Ring\",)", false, {}, "Missing First Parameter\n"},
        {"HasItemCount(\"Ring\",\"Guard\",3)", true, {.id = 0x4010, .int1 = 3, .name1 = "Ring", .cause = named}, ""},
        {"HasItemCount(\"R,x\",[PC],3)", true, {.id = 0x4010, .int1 = 0, .name1 = "R,x", .special = 255},
         "Warning: Too many parameters:HasItemCount(\"R,x\",[PC],3)\n"
         "Special Case:x\" Not found.  Check for proper brackets.\n"},
        {"AtPoint([10.20])", true, {.id = 0x4011}, "Parser Error: Unknown statement\n"},
        {"!!True()", false, {}, "Trigger:!True Not found.  Check for proper brackets.\n"},
        {"True", false, {}, "Invalid trigger: Nothing after opening bracket '('\n"},
        {"(True)", false, {}, "Invalid trigger: No Opening bracket '('\n"},
        {"!(x)", false, {}, "Invalid trigger: No Opening bracket '('\n"},
        {"Unknown(1)", false, {}, "Trigger:Unknown Not found.  Check for proper brackets.\n"},
        {"Wide()", false, {}, ""},
        {"Ints(1)", false, {}, "Warning: Too few parameters:Ints(1)\nMissing Second Parameter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        m_compiler->m_errors.Empty();
        // The condition keeps the triggers of earlier rows, so only the difference counts.
        const int before = m_compiler->m_condition->m_triggers.GetCount();
        // Has to be a named string, because ParseTrigger may change what it is given.
        CString statement(c.statement);
        const int16_t result = m_compiler->ParseTrigger(statement);
        // Every message carries the line number.
        std::string expected;
        for (const char* p = c.errors; *p; ++p)
            expected += *p == '\n' ? std::string(" Line Number:0\n") : std::string(1, *p);
        EXPECT_EQ(Errors(), expected);
        EXPECT_EQ(result, c.appended ? 1 : -1);
        // Ends the test on a mismatch, since the list's tail would then not belong to this row.
        ASSERT_EQ(m_compiler->m_condition->m_triggers.GetCount(), before + (c.appended ? 1 : 0));
        // After a refusal the tail is still an earlier row's trigger: after See() it is the one
        // from See(Myself).
        if (!c.appended)
            continue;
        const CAITrigger& t = *m_compiler->m_condition->m_triggers.GetTail();
        const Expected& e = c.trigger;
        // Trigger ids are compared as signed 16-bit numbers; 0x4000 to 0x4011 fit unchanged.
        EXPECT_EQ(t.m_triggerId, int16_t(e.id));
        EXPECT_EQ(t.m_flags, e.flags);
        EXPECT_EQ(t.m_int1, e.int1);
        EXPECT_EQ(t.m_int2, e.int2);
        EXPECT_EQ(t.m_int3, e.int3);
        EXPECT_EQ(t.m_name1, e.name1);
        EXPECT_EQ(t.m_name2, e.name2);
        EXPECT_TRUE(t.m_cause.SameIdentity(e.cause));
        EXPECT_EQ(t.m_cause.m_name, e.cause.m_name);
        EXPECT_EQ(t.m_cause.m_specialCase[0], e.special);
    }
}

// One call removes a single mark. The second "!" then counts as part of the name, which is why the
// table expects "!True" not to be found.
TEST_F(ParseTriggerTest, NegationIsTakenFromTheCallersString)
{
    CString statement("!See(Myself)");
    ASSERT_EQ(m_compiler->ParseTrigger(statement), 1);
    EXPECT_EQ(statement, "See(Myself)");
    CString twice("!!True()");
    // The result is ignored here because the table already covers the refusal; what matters is
    // that the string changes even so.
    m_compiler->ParseTrigger(twice);
    EXPECT_EQ(twice, "!True()");
}
