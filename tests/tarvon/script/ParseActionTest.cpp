/*
 * Checks how action statements become CAIAction fields and how compiled actions reach a response.
 * The first test feeds ParseAction one statement per row and compares the returned action and the
 * whole message text; the second nests overrides thousands deep. The last test goes through
 * CompileResponse and CompileCondition instead, where line numbers, the current response and the
 * script's blocks come into play. The expected ids and symbol values come from the lists that
 * CompilerTest writes.
 */
#include "tarvon/script/CScriptCompiler.h"

#include "tests/tarvon/script/CompilerFixture.h"

#include <gtest/gtest.h>

#include <string>

// The cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The defaults describe a finished action with no parameters, so a row names only what differs.
// Designated initializers must follow the order of declaration, so a new field needs a place that
// suits the existing rows.
struct Expected {
    // 0 stands for NoAction(), for an unknown name and for WideAction(), whose id 0x8001 is not
    // taken over. -1 comes with a missing object in Tell(,"hi").
    int id = 0;
    CAIObjectType target;
    // Id from the OBJECT list, such as 1 for Myself. Attack() with nothing between the brackets
    // also gives 1, and 255 marks a name that was not found.
    uint8_t targetSpecial = 0;
    CAIObjectType target2;
    const char* actorName = nullptr;  // null: the empty actor
    // A word that is no number and has no list to look in reads as 0, as "fast" does in
    // WalkTo([10.20],fast,9).
    int int1 = 0, int2 = 0, int3 = 0;
    // JumpTo() reports an illegal point and leaves 0,0, while the failed Tell(,"hi") carries
    // -1,-1.
    CPoint point{0, 0};
    // Holds area and name joined for parameters called so: SetGlobal("Done","GLOBAL",5) gives
    // "GLOBALDone". FixedValue brings the area to six characters first, so "AREA" is padded to
    // "AREA  Name" and "AR000012" is cut to "AR0000Name".
    const char* name1 = "";
    const char* name2 = "";
    // Empty when the parser gave up early, which tells such a result from a finished action with
    // the same id.
    const char* source = "SRC";
};

std::string WithLineNumbers(const char* errors)
{
    std::string out;
    for (const char* p = errors; *p; ++p)
        out += *p == '\n' ? std::string(" Line Number:0\n") : std::string(1, *p);
    return out;
}

} // namespace

// Needs no SetUp of its own: ParseAction returns the action by value, so no response has to be
// open.
class ParseActionTest : public CompilerTest {};

// Surplus parameters only bring a warning: WalkTo([10.20],5,9) still yields the point and 5. With
// too few, the id stays but the values already read are dropped, so Hit([PC]) leaves id 7 and an
// empty target. Parameters are counted by commas, and one inside quotes counts too, which is why
// Say("a,b") warns although its text arrives whole.
TEST_F(ParseActionTest, StatementsReadIntoActionFields)
{
    // Copied into each finished action, which makes m_source show how parsing ended. In
    // ActionOverride("A",Hit([PC])) the inner action fails for lack of parameters, yet the outer
    // one finishes and the result carries "SRC".
    m_compiler->m_sourceName = "SRC";
    // The 2 is PC in the EA list, so this is what [PC] must read as.
    const CAIObjectType pc(2, 0, 0, 0, 0, 0, 0, -1);
    // A quoted object has no list values; the name alone identifies it.
    const CAIObjectType guard(0, 0, 0, 0, 0, 0, 0, -1, nullptr, CString("Guard"));
    // Goes with special case 255, for object text that matches no entry in the OBJECT list.
    const CAIObjectType missing(0, 0, 0, 0, 0, 0, 0, -1);
    struct Case {
        const char* statement;
        Expected action;
        const char* errors;
    } cases[] = {
        // Head, id and early results.
        {"Unknown(1)", {.source = ""}, "Action:Unknown Not found.  Check for proper brackets.\n"},
        {"!Attack(Myself)", {.source = ""}, "Action:!Attack Not found.  Check for proper brackets.\n"},
        {"Attack", {.id = 3, .source = ""}, "Invalid action: Nothing after opening bracket '('\n"},
        {"(Attack)", {.source = ""}, "Invalid action: No Opening bracket '('\n"},
        {"WideAction()", {.source = ""}, ""},
        {"NoAction()", {}, ""},
        {"NoAction(1)", {}, ""},
        {"NoAction(1,2)", {}, "Warning: Too many parameters:NoAction(1,2)\n"},
        {"Broken(1,2)", {.id = 42}, "Warning: Too many parameters:Broken(1,2)\nUnknown Action:Broken\n"},
        // Classes without strings.
        {"JumpTo([5.6])", {.id = 1, .point = {5, 6}}, ""},
        {"JumpTo()", {.id = 1}, "Illegal Point.  Proper format: [X.Y]\n"},
        {"WalkTo([10.20],5,9)", {.id = 2, .int1 = 5, .point = {10, 20}},
         "Warning: Too many parameters:WalkTo([10.20],5,9)\n"},
        {"WalkTo([10.20],fast,9)", {.id = 2, .point = {10, 20}},
         "Warning: Too many parameters:WalkTo([10.20],fast,9)\n"},
        {"Attack()", {.id = 3, .targetSpecial = 1}, ""},
        {"Attack([PC])", {.id = 3, .target = pc}, ""},
        {"Wait()", {.id = 4}, ""},
        {"MoveObject([PC],[1.2])", {.id = 5, .target = pc, .point = {1, 2}}, ""},
        {"Swap([PC],\"Guard\")", {.id = 6, .target = pc, .target2 = guard}, ""},
        {"Hit([PC],enemy)", {.id = 7, .target = pc, .int1 = 255}, ""},
        {"Hit([PC])", {.id = 7, .source = ""}, "Warning: Too few parameters:Hit([PC])\nToo few Parameters\n"},
        {"Give([PC],3,Myself)", {.id = 8, .target = pc, .int1 = 3}, ""},
        {"Face(Myself,1,2)", {.id = 9, .targetSpecial = 1, .int1 = 1, .int2 = 2}, ""},
        {"Spread(Myself,1,2,3)", {.id = 10, .targetSpecial = 1, .int1 = 1, .int2 = 2, .int3 = 3}, ""},
        {"Pair(3,5)", {.id = 11, .int1 = 3, .int2 = 5}, ""},
        {"Pair(3)", {.id = 11, .source = ""}, "Warning: Too few parameters:Pair(3)\nToo few Parameters\n"},
        {"Triple(1,2,3)", {.id = 12, .int1 = 1, .int2 = 2, .int3 = 3}, ""},
        {"PathTo([1.2],3,4)", {.id = 43, .int1 = 3, .int2 = 4, .point = {1, 2}}, ""},
        // Overrides.
        {"ActionOverride(\"Guard\",Hit([PC],enemy))", {.id = 7, .target = pc, .actorName = "Guard", .int1 = 255}, ""},
        {"ActionOverride(\"Guard\",Nope(1))", {.actorName = "Guard"},
         "Action:Nope Not found.  Check for proper brackets.\n"},
        {"ActionOverride(\"A\",Puppet(\"B\",Wait(4)))", {.id = 4, .actorName = "A", .int1 = 4}, ""},
        {"ActionOverride(,Wait(4))", {.id = 13, .source = ""}, "Too few Parameters\n"},
        {"ActionOverride(\"A\")", {.id = 13, .source = ""}, "Too few Parameters\n"},
        {"ActionOverride(\"A\",Hit([PC]))", {.id = 7, .actorName = "A"},
         "Warning: Too few parameters:Hit([PC])\nToo few Parameters\n"},
        // String classes.
        {"Say(\"a,b\")", {.id = 15, .name1 = "a,b"}, "Warning: Too many parameters:Say(\"a,b\")\n"},
        {"PlaySound(\"Bell\",2)", {.id = 16, .int1 = 2, .name1 = "Bell"}, ""},
        {"PlaySound(,2)", {.id = 16, .int1 = 2}, "Must specify file name\n"},
        {"PlaySound(\"a,b\",2)", {.id = 16, .name1 = "a"}, "Warning: Too many parameters:PlaySound(\"a,b\",2)\n"},
        {"Sound2(\"S\",1,2,9)", {.id = 17, .int1 = 1, .int2 = 2, .name1 = "S"},
         "Warning: Too many parameters:Sound2(\"S\",1,2,9)\n"},
        {"Sound3(\"S\",1,2,3)", {.id = 18, .int1 = 1, .int2 = 2, .int3 = 3, .name1 = "S"}, ""},
        {"CreateItem(\"Ring\",[PC])", {.id = 19, .target = pc, .name1 = "Ring"}, ""},
        {"CreateItem(\"Ring\",)", {.id = 19, .source = ""}, "Too few Parameters\n"},
        {"CreateItems(\"R\",[PC],2)", {.id = 20, .target = pc, .int1 = 2, .name1 = "R"}, ""},
        {"CreateItems2(\"R\",[PC],2,3)", {.id = 21, .target = pc, .int1 = 2, .int2 = 3, .name1 = "R"}, ""},
        {"CreateItems3(\"R\",[PC],2,3,4)", {.id = 22, .target = pc, .int1 = 2, .int2 = 3, .int3 = 4, .name1 = "R"},
         ""},
        {"Spawn(\"C\",Myself,[3.4])", {.id = 23, .targetSpecial = 1, .point = {3, 4}, .name1 = "C"}, ""},
        {"SpawnAt(\"X\")", {.id = 24, .source = ""}, "Warning: Too few parameters:SpawnAt(\"X\")\nToo few Parameters\n"},
        {"SpawnFacing(\"X\",[1.1],8)", {.id = 25, .int1 = 8, .point = {1, 1}, .name1 = "X"}, ""},
        {"Travel(\"AR\",\"E\",[1.2])", {.id = 26, .point = {1, 2}, .name1 = "AR", .name2 = "E"}, ""},
        {"TravelFacing(\"AR\",\"E\",[1.2],3)", {.id = 27, .int1 = 3, .point = {1, 2}, .name1 = "AR", .name2 = "E"},
         ""},
        {"Strings(\"A\",\"B\")", {.id = 28, .name1 = "A", .name2 = "B"}, ""},
        {"SetAreaPair(\"N\",\"AR\")", {.id = 297, .name1 = "ARN"}, ""},
        {"SetGlobal(\"Done\",\"GLOBAL\",5)", {.id = 30, .int1 = 5, .name1 = "GLOBALDone"}, ""},
        {"SetScoped(\"Done\",\"GLOBAL\",5)", {.id = 31, .int1 = 5, .name1 = "Done", .name2 = "GLOBAL"}, ""},
        {"SetGlobal(,\"GLOBAL\",5)", {.id = 30, .int1 = 5, .name1 = "GLOBAL"}, "Must specify first name\n"},
        {"SetGlobalTimed(\"N\",\"G\",1,2)", {.id = 32, .int1 = 1, .int2 = 2, .name1 = "GN"}, ""},
        {"SetGlobalTimed(\"N\",\"G\",1,)", {.id = 32, .source = ""}, "Too few Parameters\n"},
        {"SetScopedTimed(\"N\",\"G\",1,2)", {.id = 33, .int1 = 1, .int2 = 2, .name1 = "N", .name2 = "G"}, ""},
        {"SetGlobalRange(\"N\",\"G\",1,2,3)", {.id = 34, .int1 = 1, .int2 = 2, .int3 = 3, .name1 = "GN"}, ""},
        {"SetScopedRange(\"N\",\"G\",1,,3)", {.id = 35, .source = ""}, "Too few Parameters\n"},
        {"CopyGlobal(\"a\",\"G\",\"b\",\"L\",3)", {.id = 37, .int1 = 3, .name1 = "Ga", .name2 = "Lb"}, ""},
        {"CopyGlobal(,,,,3)", {.id = 37, .int1 = 3},
         "Must specify first name\nMust specify first area\nMust specify second name\nMust specify second area\n"},
        {"Tell([PC],\"hi\")", {.id = 38, .target = pc, .name1 = "hi"}, ""},
        {"Tell(,\"hi\")", {.id = -1, .int2 = -1, .point = {-1, -1}, .source = ""}, "Missing First Param\n"},
        {"QuoteObject(\"a\",\"b\",[PC])", {.id = 39, .target = pc, .name1 = "a", .name2 = "b"}, ""},
        {"QuoteObject(\"a\",\"b,c\",[PC])", {.id = 39, .target = missing, .targetSpecial = 255, .name1 = "a",
                                               .name2 = "b,c"},
         "Warning: Too many parameters:QuoteObject(\"a\",\"b,c\",[PC])\n"
         "Special Case:c\",[PC] Not found.  Check for proper brackets.\n"},
        {"QuoteObject(\"a\",\"b\",)", {.id = -1, .int2 = -1, .point = {-1, -1}, .source = ""},
         "Missing First Parameter\n"},
        {"FixedObject(\"N\",\"GLOBAL\",\"1\",Protagonist)",
         {.id = 40, .targetSpecial = 4, .name1 = "GLOBALN", .name2 = "1"}, ""},
        {"FixedValue(\"Name\",\"AREA\",\"7\")", {.id = 41, .name1 = "AREA  Name", .name2 = "7"}, ""},
        {"FixedValue(\"Name\",\"AR000012\",\"7\")", {.id = 41, .name1 = "AR0000Name", .name2 = "7"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // One compiler serves all rows, so messages of the row before would otherwise count
        // against this one.
        m_compiler->m_errors.Empty();
        const CAIAction a = m_compiler->ParseAction(CString(c.statement));
        const Expected& e = c.action;
        // Compares the whole text, so the order of the messages is checked as well as their
        // wording.
        EXPECT_EQ(Errors(), WithLineNumbers(c.errors));
        EXPECT_EQ(a.m_actionId, e.id);
        EXPECT_TRUE(a.m_target.SameIdentity(e.target));
        EXPECT_EQ(a.m_target.m_name, e.target.m_name);
        EXPECT_EQ(a.m_target.m_specialCase[0], e.targetSpecial);
        EXPECT_TRUE(a.m_target2.SameIdentity(e.target2));
        EXPECT_EQ(a.m_target2.m_name, e.target2.m_name);
        // A null name cannot be compared as text; without an override the actor must equal
        // AnyObject and have no name. With one, the outermost name wins:
        // ActionOverride("A",Puppet("B",Wait(4))) gives "A".
        if (e.actorName == nullptr) {
            EXPECT_TRUE(a.m_actor.SameIdentity(CAIObjectType::AnyObject));
            EXPECT_TRUE(a.m_actor.m_name.IsEmpty());
        } else {
            EXPECT_EQ(a.m_actor.m_name, e.actorName);
        }
        EXPECT_EQ(a.m_int1, e.int1);
        EXPECT_EQ(a.m_int2, e.int2);
        EXPECT_EQ(a.m_int3, e.int3);
        EXPECT_EQ(a.m_point, e.point);
        EXPECT_EQ(a.m_name1, e.name1);
        EXPECT_EQ(a.m_name2, e.name2);
        EXPECT_EQ(a.m_source, e.source);
        // No statement in the table sets a flag, so Expected has no field for it.
        EXPECT_EQ(a.m_flags, 0);
    }
}

// Guards against a parser that calls itself once per override, since 3000 levels could then
// exhaust the stack.
TEST_F(ParseActionTest, DeepOverridesNeedNoStack)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "ActionOverride(\"A" + std::to_string(i) + "\",";
    // The 3000 brackets close the overrides; Wait(4) brings its own.
    text += "Wait(4)" + std::string(3000, ')');
    const CAIAction a = m_compiler->ParseAction(CString(text.c_str()));
    EXPECT_EQ(a.m_actionId, 4);
    EXPECT_EQ(a.m_int1, 4);
    // A0 is the outermost of A0 to A2999, so the inner names must not replace it.
    EXPECT_EQ(a.m_actor.m_name, "A0");
    // An empty text also shows that the commas of nested actions are not counted as surplus
    // parameters.
    EXPECT_EQ(Errors(), "");
}

class CScriptCompilerActionsTest : public CompilerTest {};

TEST_F(CScriptCompilerActionsTest, ActionsJoinTheCurrentResponse)
{
    m_compiler->m_sourceName = "BLOCKS";
    // Called without a block around it, so the actions go into a response of their own with weight
    // 100, and the script gains no block. Unknown(1) stands on the second line, hence line number
    // 2 in the message.
    m_compiler->CompileResponse(CString("Wait(2)\nUnknown(1)\nAttack([PC])\n"));
    EXPECT_EQ(Errors(), "Action:Unknown Not found.  Check for proper brackets. Line Number:2\n");
    EXPECT_EQ(m_compiler->m_script->m_blocks.GetCount(), 0);
    // Stops the test here, since the lines below go through this pointer.
    ASSERT_NE(m_compiler->m_response, nullptr);
    EXPECT_EQ(m_compiler->m_response->m_weight, 100);
    ASSERT_EQ(m_compiler->m_response->m_actions.GetCount(), 3);
    POSITION pos = m_compiler->m_response->m_actions.GetHeadPosition();
    // Wait, the unknown name and Attack, in the order of the text. The unknown action keeps its
    // place with id 0 instead of being left out.
    for (int id : {4, 0, 3}) {
        const CAIAction* a = m_compiler->m_response->m_actions.GetNext(pos);
        EXPECT_EQ(a->m_actionId, id);
        EXPECT_EQ(a->m_source, "BLOCKS");  // also the default action of the unknown name
    }

    // CompileCondition expects the text after IF, so a leading IF is reported as nesting, but the
    // rest still compiles into a block. The earlier message about Unknown is gone although the
    // test did not empty m_errors, so each compilation starts with a fresh text.
    m_compiler->CompileCondition(CString("IF\nTrue()\nTHEN\nRESPONSE #100\nWait(3)\nEND\n"));
    EXPECT_EQ(Errors(), "Can not nest IF statements. Check for missing END. Line Number:1\n");
    ASSERT_EQ(m_compiler->m_script->m_blocks.GetCount(), 1);
    const CAIConditionResponse* block = m_compiler->m_script->m_blocks.GetHead();
    EXPECT_EQ(block->m_condition.m_triggers.GetCount(), 1);
    ASSERT_EQ(block->m_responseSet.m_responses.GetCount(), 1);
    const CAIResponse* response = block->m_responseSet.m_responses.GetHead();
    EXPECT_EQ(response->m_weight, 100);
    ASSERT_EQ(response->m_actions.GetCount(), 1);
    // The 3 shows that the action comes from this text and not from the Wait(2) compiled before.
    EXPECT_EQ(response->m_actions.GetHead()->m_int1, 3);

    // An action with no response to join is read but not kept.
    m_compiler->CompileCondition(CString("True()\nTHEN\nUnknown()\nWait(1)\nRESPONSE #5\nWait(2)\nEND"));
    EXPECT_EQ(Errors(), "Action:Unknown Not found.  Check for proper brackets. Line Number:3\n"
                        "Action before RESPONSE. Line Number:3\nAction before RESPONSE. Line Number:4\n");
    // Still one block, so this compilation replaced the former one. The head is therefore fetched
    // again instead of being read through the earlier pointer.
    ASSERT_EQ(m_compiler->m_script->m_blocks.GetCount(), 1);
    const CAIResponseSet& set = m_compiler->m_script->m_blocks.GetHead()->m_responseSet;
    ASSERT_EQ(set.m_responses.GetCount(), 1);
    // Only Wait(2), which follows RESPONSE #5, was kept.
    EXPECT_EQ(set.m_responses.GetHead()->m_actions.GetCount(), 1);
}
