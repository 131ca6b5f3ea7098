/*
 * Checks the way from a script model back to text, in source form and in compiled form. A source
 * string is compiled, the model is written out, and the result is compiled or read once more;
 * Describe turns each model into plain text so that two of them can be compared as strings.
 * RoundTripSource supplies the script that both round trips share. Layout, the writers for single
 * values and saving to a file are checked with small scripts of their own.
 */
#include "tarvon/script/CScriptCompiler.h"

#include "tools/scriptc/CompiledScriptText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/tarvon/script/CompilerFixture.h"
#include "tests/tarvon/script/ScriptObjects.h"
#include "tools/datakit/ScriptSourceWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using datakit::ScriptSourceWriter;


namespace {

std::string DescribeObject(const CAIObjectType& t)
{
    // snprintf cuts its output at the end of the buffer, so the numbers cannot overrun it. The
    // name can have any length and is therefore appended to the string afterwards.
    char text[96];
    std::snprintf(text, sizeof text, "<%d.%d.%d.%d.%d.%d.%d #%d s%d.%d.%d.%d.%d '", t.m_ea, t.m_general, t.m_race,
                  t.m_class, t.m_specific, t.m_gender, t.m_alignment, t.m_instance, t.m_specialCase[0],
                  t.m_specialCase[1], t.m_specialCase[2], t.m_specialCase[3], t.m_specialCase[4]);
    return text + std::string(t.m_name.GetString()) + "'>";
}

// Every field of the model, as text.
std::string Describe(const CAIScript& script)
{
    // Lines come out in list order, so swapped triggers or actions show up as a difference just as
    // a changed value does.
    std::string out;
    // GetNext returns the element and moves the position on, which is why these loops have no step
    // of their own.
    for (POSITION b = script.m_blocks.GetHeadPosition(); b != nullptr;) {
        const CAIConditionResponse* block = script.m_blocks.GetNext(b);
        out += "block\n";
        for (POSITION t = block->m_condition.m_triggers.GetHeadPosition(); t != nullptr;) {
            const CAITrigger* tr = block->m_condition.m_triggers.GetNext(t);
            out += " trigger " + std::to_string(tr->m_triggerId) + " f" + std::to_string(tr->m_flags) + " " +
                   std::to_string(tr->m_int1) + "," + std::to_string(tr->m_int2) + "," + std::to_string(tr->m_int3) +
                   " '" + tr->m_name1.GetString() + "' '" + tr->m_name2.GetString() + "' " +
                   DescribeObject(tr->m_cause) + "\n";
        }
        for (POSITION r = block->m_responseSet.m_responses.GetHeadPosition(); r != nullptr;) {
            const CAIResponse* response = block->m_responseSet.m_responses.GetNext(r);
            out += " response " + std::to_string(response->m_weight) + "\n";
            for (POSITION a = response->m_actions.GetHeadPosition(); a != nullptr;) {
                const CAIAction* ac = response->m_actions.GetNext(a);
                out += "  action " + std::to_string(ac->m_actionId) + " " + std::to_string(ac->m_int1) + "," +
                       std::to_string(ac->m_int2) + "," + std::to_string(ac->m_int3) + " [" +
                       std::to_string(ac->m_point.x) + "." + std::to_string(ac->m_point.y) + "] '" +
                       ac->m_name1.GetString() + "' '" + ac->m_name2.GetString() + "' " + DescribeObject(ac->m_actor) +
                       DescribeObject(ac->m_target) + DescribeObject(ac->m_target2) + "\n";
            }
        }
    }
    return out;
}

// Trigger lines of every class the trigger parser reads and actions of every
// class the action parser reads, in two blocks.
std::string RoundTripSource()
{
    // Both round trips assert that this compiles to exactly two blocks, so adding a block means
    // changing them too. A parameter class missing from these lists is not covered by either round
    // trip. Nested actions are included, as in ActionOverride("A",Puppet("B",Wait(4))).
    return ScriptSourceWriter()
            .Block({"True()", "!See(Myself)", "See(\"Guard\")", "Reputation(12)", "Allegiance([PC],ENEMY)",
                    "Pair(1,2)", "Triple(LastAttackerOf(NearestEnemyOf(Myself)),4,FEMALE)",
                    "Quad([ENEMY.0.ELF.FIGHTER.MAGIC.FEMALE.LAWFUL_GOOD],1,2,PC)", "Ints(1,2,3)"},
                   {{80, {"NoAction()", "JumpTo([5.6])", "WalkTo([10.-20],5)", "PathTo([1.2],3,4)", "Attack()",
                          "Attack([GOODCUTOFF])", "Wait(4)", "MoveObject([PC],[1.2])", "Swap([PC],\"Guard\")"}},
                    {20, {"Hit(NearestEnemyOf(\"Bandit\"),ENEMY)", "Give([PC.HUMANOID.HUMAN],3,Myself)",
                          "Face(Myself,1,2)", "Spread(Protagonist,1,2,3)", "Pair(3,5)", "Triple(1,2,3)"}}})
            .Block({"Said(\"ab\")", "Named(\"Sword\",5)", "Strings(\"A\",\"B\")", "Global(\"Done\",\"GLOBAL\",1)",
                    "Scoped(\"Done\",\"LOCALS\",1)", "GlobalPair(\"N\",\"AR0100\",1,2)",
                    "ScopedPair(\"N\",\"AR\",1,2)", "HasItem(\"Ring\",[PC])", "HasItemCount(\"Ring\",\"Guard\",3)"},
                   {{100,
                     {"ActionOverride(\"Guard\",Hit([PC],ENEMY))", "ActionOverride(\"A\",Puppet(\"B\",Wait(4)))",
                      "Say(\"ab\")", "PlaySound(\"Bell\",2)", "Sound2(\"S\",1,2)", "Sound3(\"S\",1,2,3)",
                      "CreateItem(\"Ring\",[PC])", "CreateItems(\"R\",[PC],2)", "CreateItems2(\"R\",[PC],2,3)",
                      "CreateItems3(\"R\",[PC],2,3,4)", "Spawn(\"C\",Myself,[3.4])", "SpawnAt(\"X\",[1.1])",
                      "SpawnFacing(\"X\",[1.1],8)", "Travel(\"AR\",\"E\",[1.2])", "TravelFacing(\"AR\",\"E\",[1.2],3)",
                      "Strings(\"A\",\"B\")", "SetAreaPair(\"N\",\"AR0200\")", "SetGlobal(\"Done\",\"GLOBAL\",5)",
                      "SetScoped(\"Done\",\"GLOBAL\",5)", "SetGlobalTimed(\"N\",\"GLOBAL\",1,2)",
                      "SetScopedTimed(\"N\",\"G\",1,2)", "SetGlobalRange(\"N\",\"LOCALS\",1,2,3)",
                      "SetScopedRange(\"N\",\"G\",1,2,3)", "CopyGlobal(\"a\",\"GLOBAL\",\"b\",\"LOCALS\",3)",
                      "Tell([PC],\"hi\")", "QuoteObject(\"a\",\"b\",[PC])",
                      "FixedObject(\"N\",\"GLOBAL\",\"1\",Protagonist)", "FixedValue(\"Name\",\"AREA\",\"7\")"}}})
            .Build();
}

} // namespace

class ScriptWriterTest : public CompilerTest {};

TEST_F(ScriptWriterTest, TextLayout)
{
    // Supplies the notes behind the triggers. An id that is not in m_answers is passed on to
    // CGameAIBase.
    AnsweringObject object;
    object.m_answers = {{0x4000, true}};
    m_compiler->CompileScript(CString(ScriptSourceWriter()
                                          .Block({"!True()", "True()", "!Reputation(3)"},
                                                 {{40, {"Pair(3,5)", "SetScopedTimed(\"N\",\"G\",1,2)"}}})
                                          .Build()
                                          .c_str()));
    ASSERT_EQ(Errors(), "");
    CScriptCompiler writer;
    // Given an object, the writer adds a note to each trigger line. The note is the object's plain
    // answer, with the exclamation mark left out of account: !True() is noted <TRUE> just as
    // True() is.
    writer.WriteScript(*m_compiler->m_script, &object);
    EXPECT_EQ(std::string(writer.m_text.GetString()),
              "IF\n"
              "\t!True()\t// <TRUE>\n"
              "\tTrue()\t// <TRUE>\n"
              "\t!Reputation(3)\t// <FALSE>\n"
              "THEN\n"
              "\tRESPONSE #40\n"
              "\t\tPair(3,5)\n"
              "\t\tSetScopedTimed(\"N\",\"G\",1,2)\n"
              "END\n\n");

    // The writers append to m_text, so it is emptied once and the pieces below run together in the
    // order of the calls.
    writer.m_text.Empty();
    writer.WritePoint(CPoint(-3, 70));
    // The first entry is the innermost function and the zeros after the second end the chain, so
    // {3, 2} is written as LastAttackerOf(NearestEnemyOf).
    const uint8_t nested[5] = {3, 2};
    writer.WriteObject(CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nested, CString("")));
    // Without a name or a special case the seven identity fields are written in brackets, each
    // followed by a dot. A field with a known id name shows that name, as 30 does here; the zeros
    // stay numbers, even when all seven are zero. ParseObject accepts the dot before the closing
    // bracket.
    writer.WriteObject(CAIObjectType(30, 0, 0, 0, 0, 0, 0, -1));
    writer.WriteObject(CAIObjectType());
    writer.WriteIdValue(255, CString("EA"));
    // The list has no name for 7, so the number itself is written.
    writer.WriteIdValue(7, CString("EA"));
    writer.WriteIdValue(0x11, CString("ALIGN"));
    EXPECT_EQ(std::string(writer.m_text.GetString()),
              "[-3.70]LastAttackerOf(NearestEnemyOf)[GOODCUTOFF.0.0.0.0.0.0.][0.0.0.0.0.0.0.]ENEMY7LAWFUL_GOOD");
}

TEST_F(ScriptWriterTest, CompiledWrittenAndCompiledAgainGivesTheSameScript)
{
    const std::string source = RoundTripSource();
    m_compiler->CompileScript(CString(source.c_str()));
    ASSERT_EQ(Errors(), "");
    const std::string compiled = Describe(*m_compiler->m_script);
    // Two empty descriptions would also be equal, so the block count makes sure that there is
    // something to compare.
    ASSERT_EQ(m_compiler->m_script->m_blocks.GetCount(), 2);

    CScriptCompiler writer;
    writer.WriteScript(*m_compiler->m_script, nullptr);
    const CString written = writer.m_text;
    EXPECT_EQ(writer.m_errors, "");

    // A fresh compiler takes no state over from the first pass. On failure the written text is
    // printed, since the errors alone do not show what was compiled.
    CScriptCompiler again;
    again.CompileScript(written);
    EXPECT_EQ(std::string(again.m_errors.GetString()), "") << written.GetString();
    EXPECT_EQ(Describe(*again.m_script), compiled) << written.GetString();

    // Equal models do not prove that the text is stable. Writing the second model has to reproduce
    // the first text character for character.
    CScriptCompiler rewriter;
    rewriter.WriteScript(*again.m_script, nullptr);
    EXPECT_EQ(std::string(rewriter.m_text.GetString()), std::string(written.GetString()));
}

TEST_F(ScriptWriterTest, SaveSourceWritesASafeFileName)
{
    TempDir folder;
    CAIScript script;
    // The slash and the two dots each become an underscore in the file name, which gives
    // BAD___NM.qsa.
    script.m_resRef = "BAD/..NM";
    CScriptCompiler source;
    // CompileResponse leaves its result in m_response, from where it is copied into a block put
    // together by hand. The condition gets no triggers, so in the saved text THEN follows IF
    // directly.
    source.CompileResponse(CString("Wait(1)"));
    CAICondition condition;
    CAIResponseSet set;
    CAIResponse response;
    response = *source.m_response;
    set.AddResponse(response);
    script.AddBlock(condition, set);
    folder.WriteFile("BAD_..NM.qsa", std::string(5000, 'x'));  // an older, longer file is emptied
    ASSERT_TRUE(CScriptCompiler::SaveSource(script, CString(folder.Path().c_str()), nullptr));
    EXPECT_EQ(folder.ReadFile("BAD___NM.qsa"), "IF\nTHEN\n\tRESPONSE #100\n\t\tWait(1)\nEND\n\n");

    script.m_resRef = "PLAIN";
    // The saved script is far shorter than 5000 characters, so the exact comparison fails if any
    // of the old contents remain behind it.
    folder.WriteFile("PLAIN.qsa", std::string(5000, 'x'));
    ASSERT_TRUE(CScriptCompiler::SaveSource(script, CString(folder.Path().c_str()), nullptr));
    EXPECT_EQ(folder.ReadFile("PLAIN.qsa"), "IF\nTHEN\n\tRESPONSE #100\n\t\tWait(1)\nEND\n\n");

    // With no resource name there is nothing to build a file name from, and saving returns false.
    CAIScript unnamed;
    EXPECT_FALSE(CScriptCompiler::SaveSource(unnamed, CString(folder.Path().c_str()), nullptr));
    // The capture starts after the unnamed case, so the message found must come from the folder
    // that does not exist.
    LogCapture log;
    EXPECT_FALSE(CScriptCompiler::SaveSource(script, CString((folder.Path() + "/missing/dir").c_str()), nullptr));
    EXPECT_TRUE(log.Contains("Script source: cannot create"));
}

TEST_F(ScriptWriterTest, CompiledFormWrittenAndReadBackGivesTheSameScript)
{
    m_compiler->CompileScript(CString(RoundTripSource().c_str()));
    ASSERT_EQ(Errors(), "");
    const std::string compiled = Describe(*m_compiler->m_script);
    ASSERT_EQ(m_compiler->m_script->m_blocks.GetCount(), 2);

    const std::string bytes = CompiledScriptText(*m_compiler->m_script);
    // Started only after compiling and writing, so that a captured line can come from nothing but
    // ReadText.
    LogCapture log;
    CAIScript read;
    // The length is passed along, so the string does not depend on a terminating zero.
    read.ReadText(CString(bytes.data(), int(bytes.size())));
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // The first check shows that reading loses nothing that Describe prints; the second shows that
    // the model read back is written as the same bytes.
    EXPECT_EQ(Describe(read), compiled) << bytes;
    EXPECT_EQ(CompiledScriptText(read), bytes);
}
